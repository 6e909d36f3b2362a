#include "tests/fixture.h"

TEST_F(FormTest, Smoke)
{
    NewGame(10, 10);
    EXPECT_EQ(BoardProblems(*form), "");
}
