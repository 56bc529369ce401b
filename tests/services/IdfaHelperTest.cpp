#include <gtest/gtest.h>

#include "tests/support/TaskRunner.h"
#include "services/IdfaHelper.h"

namespace solitaire {

using namespace services;

namespace {

class IdfaHelperTest : public ::testing::Test {
protected:
    rt::Scheduler scheduler;
    DeviceInfo device;
    int asked = 0;
    void SetUp() override { IDFAHelper::ResetForTesting(); }
    void TearDown() override { IDFAHelper::ResetForTesting(); }
};

TEST_F(IdfaHelperTest, LateAnswerWithinTenSecondsIsTakenAndKept) {
    device.advertisingIdentifier = [this]() -> std::optional<std::string> {
        return ++asked < 4 ? std::nullopt : std::optional<std::string>("ad-1");
    };
    auto first = RunTask(scheduler, IDFAHelper::Get(device), 0.25);
    EXPECT_EQ(first->value->value_or(""), "ad-1");
    EXPECT_EQ(asked, 4);
    EXPECT_NEAR(scheduler.RealTime(), 3.0, 0.5);  // three waits of one second
    auto again = RunTask(scheduler, IDFAHelper::Get(device));
    EXPECT_EQ(again->value->value_or(""), "ad-1");
    EXPECT_EQ(asked, 4);  // asked once per process
}

TEST_F(IdfaHelperTest, NoAnswerGivesNoneAfterTenWaits) {
    device.advertisingIdentifier = [this]() -> std::optional<std::string> {
        ++asked;
        return std::nullopt;
    };
    auto a = StartTask(scheduler, IDFAHelper::Get(device));
    auto b = StartTask(scheduler, IDFAHelper::Get(device));  // shares the first caller's wait
    RunUntil(scheduler, [&] { return a->done && b->done; }, 0.25);
    EXPECT_FALSE(a->value->has_value());
    EXPECT_FALSE(b->value->has_value());
    EXPECT_EQ(asked, 11);
    EXPECT_NEAR(scheduler.RealTime(), 10.0, 0.5);
}

TEST_F(IdfaHelperTest, LimitedTrackingAndNoPlatformAnswerAtOnce) {
    device.advertisingIdentifier = [] { return std::optional<std::string>(IDFAHelper::LimitedTrackingId); };
    EXPECT_EQ(RunTask(scheduler, IDFAHelper::Get(device))->value->value_or(""), "00000000-0000-0000-0000-000000000000");
    IDFAHelper::ResetForTesting();
    device.advertisingIdentifier = [] { return std::optional<std::string>(""); };  // cannot be asked
    EXPECT_FALSE(RunTask(scheduler, IDFAHelper::Get(device))->value->has_value());
    EXPECT_EQ(scheduler.RealTime(), 0.0);
}

}  // namespace

}  // namespace solitaire
