// The menu source: the text form of the shipped menus (UTF-8, one statement
// a line), built into the attached menu database through the ordinary
// creation routines. Used by the build-time builder of MENU.KLV.
//
//   ; a comment line (statements take no comments: ';' ends a script statement)
//   menu NAME            starts a menu (every name of a menu is unique)
//     kind K             0 one item on, 1 toggles, 2 push buttons, 3 groups,
//                        4 tree, 5 button strip, -1 .. -4 native
//     orientation O      0 across, 2 down
//     grip G             1 a strip with a grip, -1 with a far-end zone
//     condition NAME     the program that must be on the stack
//     palette NAME       the colour table
//     style F B1 B2 T1 T2 V1 V2   frame kind, colours, bevels
//     rect X Y W H       the window rectangle
//   page N               starts page N of the menu
//   item NAME            starts an item of the page (the command name)
//     text CAPTION       a text face, off and on
//     picture MAP        a picture face from MAP.txt of the picture folder
//     tip TEXT
//     script0 TEXT | script1 TEXT | script2 TEXT   command text of a mode
//     group N | state N | mask N
//     submenu NAME       the menu the item opens
//     twin MENU ITEM     a twin of an item of an earlier menu
//     shortcut N         entry N of the shortcut file names this item (shortcut
//                        command files and old settings give items by number)
//
// A picture map is as the window pictures have it: "colour C R G B" lines,
// then rows of pixels, one character each; ';' lines are comments.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct MenuSourceError {
    std::string file;
    int line = 0;
    std::string message;
};

// Builds every file into the attached menu database; pictures are read from
// pictureFolder. Scripts are compiled to check them (the compiled form is
// made at first use). false with *error at the first fault: an unknown
// statement, a repeated menu or item name, a script that does not compile,
// a missing submenu, twin or picture, or a record the database refuses.
bool bnBuildMenuSource(const std::vector<std::string>& files, const std::string& pictureFolder,
                       MenuSourceError* error);

// A picture map as a bitmap element (code 110) of an element stream; false
// with *error.
bool bnPictureElement(const std::string& mapText, std::vector<double>* element, std::string* error);
