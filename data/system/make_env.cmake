# Makes the default environment file of key KANKYOU: klv, started headless in
# a scratch copy of the program folder with the shipped data, saves its
# environment with the key file (tool 124, operation 0), so that the file
# holds exactly what the program writes. Any failure fails the build.
#   cmake -DKLV=<klv> -DBIN=<folder of the shipped data> -DSCRATCH=<folder> -DOUT=<file> -P make_env.cmake
file(REMOVE_RECURSE ${SCRATCH})
set(program ${SCRATCH}/program)
file(MAKE_DIRECTORY ${program})
foreach(folder TMP DB DX BUHIN TEXBMP ZAISITU)
  file(MAKE_DIRECTORY ${SCRATCH}/${folder})
endforeach()
# The shipped shortcut files, which the start loads: the environment saves
# the keys it finds, and a drawing that opens it sets them again, so without
# them a new drawing would have no shortcut keys.
file(GLOB shortcuts ${BIN}/../DB/*.KEY)
if(NOT shortcuts)
  message(FATAL_ERROR "No shortcut files in ${BIN}/../DB for the default environment")
endif()
file(COPY ${shortcuts} DESTINATION ${SCRATCH}/DB)
file(GLOB libraries ${BIN}/*.so)
file(COPY ${KLV} ${libraries} DESTINATION ${program})
foreach(name B1MAIN.SRC B1MAIN.DAT A7TBL.SRC A7TBL.DAT MESSAGE.KLV CONFIG.KLV MENU.KLV KLV.SYS)
  file(COPY ${BIN}/${name} DESTINATION ${program})
endforeach()
# The strip "基本補正t" is opened first, so that a first start shows it docked
# where its menu record places it. Tool 124 belongs to the tools that need a
# drawing: a new one is made, given the four-window layout (the views a new
# drawing opens with, tool 101's AWOPEN) and closed again. The command file
# is Shift-JIS, as the program reads it.
file(WRITE ${SCRATCH}/command.utf8
     "CHAR M*12;\nM = '基本補正t';\nMENUOPEN M;\nINT R;\nNEW R;\nB1TOOL;\nAWMAIN;\nAWOPEN 10000;\nEND;\nB1TOOL;\nENVFILE 0, 1;\nCLOSE R;\nEND;\n")
execute_process(COMMAND iconv -f UTF-8 -t CP932 ${SCRATCH}/command.utf8 OUTPUT_FILE ${program}/COMMAND
                RESULT_VARIABLE converted)
if(NOT converted EQUAL 0)
  message(FATAL_ERROR "The start command file of the default environment could not be made (iconv: ${converted})")
endif()
file(WRITE ${SCRATCH}/script.txt "")
get_filename_component(klv_name ${KLV} NAME)
# Under the sanitizers the font library's own configuration, kept until the
# process ends, reads as a leak; that is no failure of this step.
execute_process(COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                        ${program}/${klv_name} --backend=headless --script ${SCRATCH}/script.txt
                WORKING_DIRECTORY ${program} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output
                TIMEOUT 120)
if(NOT status EQUAL 0 OR NOT EXISTS ${program}/KANKYOU.ENV)
  message(FATAL_ERROR "The default environment file was not made (status ${status}):\n${output}")
endif()
file(SIZE ${program}/KANKYOU.ENV size)
if(size EQUAL 0)
  message(FATAL_ERROR "The default environment file is empty:\n${output}")
endif()
# The strip's layout record names it (its Shift-JIS bytes).
file(READ ${program}/KANKYOU.ENV bytes HEX)
string(FIND "${bytes}" "8aee967b95e290b374" strip)
if(strip EQUAL -1)
  message(FATAL_ERROR "The default environment file holds no record of the strip 基本補正t:\n${output}")
endif()
# And the keys of the shortcut files: アンドゥ (元に戻す, Ctrl+Z) among them.
string(FIND "${bytes}" "8341839383688344" undo)
if(undo EQUAL -1)
  message(FATAL_ERROR "The default environment file holds no shortcut key of アンドゥ (元に戻す):\n${output}")
endif()
file(COPY_FILE ${program}/KANKYOU.ENV ${OUT})
file(REMOVE_RECURSE ${SCRATCH})
