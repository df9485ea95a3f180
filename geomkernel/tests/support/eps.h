// Sets eps for one scope and puts the value found before back on every
// exit, a failed assertion included, so that later tests in the same
// process see the default.
#pragma once
#include "hlwa6/tolerance.h"

namespace a6test {

class EpsScope {
public:
    explicit EpsScope(double eps)
    {
        m_a6z7eg(&saved_);
        m_a6z7es(eps);
    }
    ~EpsScope() { m_a6z7es(saved_); }
    EpsScope(const EpsScope&) = delete;
    EpsScope& operator=(const EpsScope&) = delete;

private:
    double saved_ = 0;
};

}  // namespace a6test
