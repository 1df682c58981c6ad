// The main of the host test programs: each case of the program's table is
// a test of its own.
#include <gtest/gtest.h>

#include <utility>

#include "tests/e2e/host/HostCase.h"

namespace {

class THostTest : public ::testing::Test {
public:
    explicit THostTest(THostCase c) : case_(std::move(c)) {}
    void TestBody() override { RunAndCheck(case_); }

private:
    THostCase case_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const THostCaseTable table = HostCases();
    for (const THostCase& c : table.cases)
        ::testing::RegisterTest(table.suite.c_str(), c.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [c]() -> ::testing::Test* { return new THostTest(c); });
    return RUN_ALL_TESTS();
}
