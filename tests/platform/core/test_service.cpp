// A replaceable service: the real one until replaced, scopes that nest and
// put back what they found.
#include "platform/core/Service.h"

#include <gtest/gtest.h>

namespace {

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual int Id() const = 0;
};

struct TGreeter : IGreeter {
    explicit TGreeter(int id) : id_(id) {}
    int Id() const override { return id_; }
    int id_;
};

IGreeter& RealGreeter()
{
    static TGreeter real(0);
    return real;
}

constinit TService<IGreeter> Greeter(&RealGreeter);

TEST(Service, TheRealOneUntilReplacedAndAgainWhenPutBack)
{
    TGreeter fake(1);
    EXPECT_EQ(Greeter().Id(), 0);
    EXPECT_EQ(Greeter.Replace(&fake), nullptr);
    EXPECT_EQ(&Greeter(), &fake);
    EXPECT_EQ(Greeter.Replace(nullptr), &fake);
    EXPECT_EQ(&Greeter(), &RealGreeter());
}

TEST(ServiceScope, NestedScopesEachPutBackWhatTheyFound)
{
    TGreeter outer(1), middle(2), inner(3);
    // Under the scopes, a replacement made by hand: it must come back too,
    // not the real one.
    Greeter.Replace(&outer);
    {
        TServiceScope first(Greeter, middle);
        EXPECT_EQ(Greeter().Id(), 2);
        {
            TServiceScope second(Greeter, inner);
            EXPECT_EQ(Greeter().Id(), 3);
        }
        EXPECT_EQ(Greeter().Id(), 2);
    }
    EXPECT_EQ(Greeter().Id(), 1);
    Greeter.Replace(nullptr);
    EXPECT_EQ(Greeter().Id(), 0);
}

}  // namespace
