// The state every builder test starts from: the libraries reset, the work
// stacks open and the length tolerance at 0.001.
#pragma once
#include <gtest/gtest.h>

#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"

namespace importfig_test {

class Builders : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
    }
    void TearDown() override
    {
        m_adterm();
        Fresh::TearDown();
    }
};

}  // namespace importfig_test
