// The image conversion server before and after klv's start: it has no
// late-bound table, every image library entry is the in-process one until
// the start, and the start moves the three readers of outside files and the
// error status to the client, nothing else.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/images.h"
#include "hlwaz/latebound.h"
#include "imgsrv/api.h"
#include "imgsrv/start.h"
#include "kvimage/ik.h"
#include "kvsys/path.h"

namespace {

class ImgSrvStart : public ::testing::Test {
protected:
    void SetUp() override { bxUnloadIkLibrary(); }
    void TearDown() override
    {
        for (int slot = 0; slot < 16; ++slot) bxIkOverrideSlot(slot, nullptr);
        bxUnloadIkLibrary();
    }
};

TEST_F(ImgSrvStart, TheReadersStayInProcessUntilTheStartThenOnlyTheyGoThroughTheClient)
{
    void* inProcess[16] = {};
    kvimage::ik::bindAll(inProcess);
    biLoadIKLib();
    for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(bxIkLibrary().entries[slot], inProcess[slot]) << slot;

    // The start finds the program beside this one, as klv finds it.
    ASSERT_EQ(::access((kvsys::programFolder() + "/klvimgsrv").c_str(), X_OK), 0);
    const std::vector<std::string> unbound = kv::lateUnboundLines();
    kv::imgsrv::start();
    EXPECT_EQ(kv::lateUnboundLines(), unbound);
    for (const kv::LateTableBase* t : kv::lateTables()) EXPECT_EQ(t->name().find("ImgSrv"), std::string::npos);

    const IkLibrary& ik = bxIkLibrary();
    EXPECT_EQ(ik.fileType(), &kv::imgsrv::clientFileType);
    EXPECT_EQ(ik.fileLoad(), &kv::imgsrv::clientFileLoad);
    EXPECT_EQ(ik.pngFileLoad(), &kv::imgsrv::clientPngFileLoad);
    EXPECT_EQ(ik.errorStatus(), &kv::imgsrv::clientErrorStatus);
    for (const int slot : {2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_EQ(ik.entries[slot], inProcess[slot]) << slot;
}

}  // namespace
