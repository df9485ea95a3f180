// A test of the JWW readers: a fresh program with the reader's messages
// kept quiet, and bytes written to a file the readers open by number.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "hlwa4/fileio.h"
#include "jww/frame.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"

namespace jwwtest {

class FileTest : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_aiinit();
        kv::jww::setMessageSink([](const char*) {});
    }
    void TearDown() override
    {
        file_.reset();
        kvtest::Fresh::TearDown();
    }
    // The bytes as the file name in the test's folder, open for input; its
    // number, closed at the end of the test or by the next open.
    int32_t open(const std::vector<unsigned char>& bytes, const std::string& name = "t.jww")
    {
        const std::string path = dir_.file(name);
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        file_ = std::make_unique<kv::NumberedFile>();
        EXPECT_EQ(m_aicopn(path.c_str(), "I", "", &file_->number), 0);
        return file_->number;
    }
    kvtest::TempDir dir_;
    std::unique_ptr<kv::NumberedFile> file_;
};

}  // namespace jwwtest
