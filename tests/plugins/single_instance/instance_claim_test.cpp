#include "src/plugins/single_instance/instance_claim.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "src/plugins/single_instance/handover_message.hpp"
#include "src/plugins/single_instance/instance_names.hpp"
#include "tests/fakes/fake_services.hpp"

namespace kandrel::single_instance {
namespace {

using namespace std::string_view_literals;

TEST(InstanceNames, AreTheIdentifierWithTheirSuffixes) {
    EXPECT_EQ(
        instance_names("com.quellmark.palvery.desktop"),
        (InstanceNames{"com.quellmark.palvery.desktop-sim", "com.quellmark.palvery.desktop-sic",
                       "com.quellmark.palvery.desktop-siw"}));
}

// Two processes of one session: each claim runs on its own services.
class InstanceClaimTest : public ::testing::Test {
  protected:
    // A receiver that keeps what reaches it.
    platform::HandoverReceiver recording_receiver() {
        return [this](std::uint64_t tag, std::span<const std::uint8_t> bytes) {
            received.push_back({tag, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        };
    }

    struct Received {
        std::uint64_t tag;
        std::vector<std::uint8_t> bytes;
    };

    const InstanceNames names = instance_names("com.example.app");
    std::shared_ptr<fakes::FakeSession> session = std::make_shared<fakes::FakeSession>();
    fakes::FakeServices first_process{session};
    fakes::FakeServices later_process{session};
    std::vector<Received> received;
};

TEST_F(InstanceClaimTest, TheFirstStartKeepsTheMutexAndItsHandoverWindow) {
    InstanceRole role = claim_instance(first_process, names, recording_receiver());
    auto* first = std::get_if<FirstInstance>(&role);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->mutex, nullptr);
    EXPECT_NE(first->window, nullptr);
    EXPECT_TRUE(session->mutex_held(names.mutex));
    EXPECT_TRUE(session->find_handover_window(names.window_class, names.window_title));

    // Both go with the role.
    role = IndependentInstance{};
    EXPECT_FALSE(session->mutex_held(names.mutex));
    EXPECT_EQ(session->handover_windows(), 0U);
}

TEST_F(InstanceClaimTest, ALaterStartSendsItsDirectoryAndArgumentsWithinTheBound) {
    InstanceRole first = claim_instance(first_process, names, recording_receiver());
    later_process.settings.current_directory = "C:\\Users\\ana";
    later_process.settings.arguments = {"C:\\Kandrel\\kandrel.exe", "--x"};

    bool later_receiver_alive = true;
    auto guard = std::shared_ptr<void>(nullptr, [&](void*) { later_receiver_alive = false; });
    InstanceRole later = claim_instance(later_process, names,
                                        [guard](std::uint64_t, std::span<const std::uint8_t>) {});
    guard.reset();

    EXPECT_TRUE(std::holds_alternative<HandedOver>(later));
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received[0].tag, handover_tag);
    const std::string_view expected = "C:\\Users\\ana|C:\\Kandrel\\kandrel.exe|--x\0"sv;
    EXPECT_EQ(received[0].bytes, std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(later_process.last_send_timeout(), handover_send_timeout);
    EXPECT_EQ(handover_send_timeout, std::chrono::seconds{10});
    // The later start keeps nothing: its own receiver is gone and the first's window is the one.
    EXPECT_FALSE(later_receiver_alive);
    EXPECT_EQ(session->handover_windows(), 1U);
}

TEST_F(InstanceClaimTest, ALaterStartWithoutAReadableDirectorySendsItEmpty) {
    InstanceRole first = claim_instance(first_process, names, recording_receiver());
    later_process.settings.current_directory.reset();
    later_process.settings.arguments = {"k.exe"};
    EXPECT_TRUE(std::holds_alternative<HandedOver>(claim_instance(later_process, names, {})));
    ASSERT_EQ(received.size(), 1U);
    const std::string_view expected = "|k.exe\0"sv;
    EXPECT_EQ(received[0].bytes, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

// A first instance that never takes the message costs a later start the bound, not its end.
TEST_F(InstanceClaimTest, AHungFirstInstanceStillCountsAsHandedOver) {
    InstanceRole first = claim_instance(first_process, names, recording_receiver());
    session->set_unresponsive(
        *session->find_handover_window(names.window_class, names.window_title));
    EXPECT_TRUE(std::holds_alternative<HandedOver>(claim_instance(later_process, names, {})));
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(later_process.last_send_timeout(), handover_send_timeout);
}

TEST_F(InstanceClaimTest, AMutexWithoutAWindowMakesAnIndependentInstance) {
    // The first instance between creating its mutex and its window.
    auto held = first_process.create_named_mutex(names.mutex);
    ASSERT_TRUE(held.has_value());

    bool receiver_alive = true;
    auto guard = std::shared_ptr<void>(nullptr, [&](void*) { receiver_alive = false; });
    InstanceRole role = claim_instance(later_process, names,
                                       [guard](std::uint64_t, std::span<const std::uint8_t>) {});
    guard.reset();

    EXPECT_TRUE(std::holds_alternative<IndependentInstance>(role));
    EXPECT_FALSE(receiver_alive);
    EXPECT_EQ(session->handover_windows(), 0U);
    EXPECT_FALSE(later_process.last_send_timeout().has_value());
    // The running instance's mutex is untouched.
    EXPECT_TRUE(session->mutex_held(names.mutex));
    held->mutex.reset();
    EXPECT_FALSE(session->mutex_held(names.mutex));
}

// Where a second instance cannot run beside the first (Linux: they would share the browser's
// profile), a start that cannot reach the running one is refused with the platform's reason.
TEST_F(InstanceClaimTest, AnUnreachableInstanceRefusesTheStartWhereItCannotRunAlone) {
    auto held = first_process.create_named_mutex(names.mutex);
    ASSERT_TRUE(held.has_value());
    later_process.settings.lone_start_refusal = "/run/user/0/app.sock is not a socket";
    const InstanceRole role = claim_instance(later_process, names, {});
    ASSERT_TRUE(std::holds_alternative<LoneStartRefused>(role));
    EXPECT_EQ(std::get<LoneStartRefused>(role).reason, "/run/user/0/app.sock is not a socket");
    EXPECT_EQ(session->handover_windows(), 0U);
    EXPECT_FALSE(later_process.last_send_timeout().has_value());
}

TEST_F(InstanceClaimTest, ARefusedMutexStillMakesTheFirstInstance) {
    first_process.settings.mutex_failure = "Access is denied. (os error 5)";
    InstanceRole role = claim_instance(first_process, names, recording_receiver());
    auto* first = std::get_if<FirstInstance>(&role);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mutex, nullptr);
    EXPECT_NE(first->window, nullptr);
}

}  // namespace
}  // namespace kandrel::single_instance
