/*
 * Checks how a WindowHandle carries requests and queries to the fake platform's loop. On the loop
 * thread they are carried out before the call returns; from a worker they are posted and run on
 * the loop thread in the order posted. When the loop has ended or the window is gone, they fail
 * with fixed send or receive errors. run_with starts an application with one window "main" and
 * runs its setup hook on the calling thread, which the tests treat as the loop thread. The _then
 * forms hand the answer to a callback, and the last two tests pin where, when and how often that
 * callback runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "src/shell/application.hpp"
#include "src/shell/builder.hpp"
#include "tests/shell/shell_fixture.hpp"

namespace kandrel::shell {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Field;

class WindowRequestsTest : public ::testing::Test {
  protected:
    // Runs the application with one window "main"; `hook` runs as the setup hook.
    int run_with(std::function<void(const AppHandle&)> hook) {
        ShellBuilder builder = create_shell_builder(platform);
        builder.set_setup_hook(
            [hook = std::move(hook)](const AppHandle& app) -> std::expected<void, std::string> {
                hook(app);
                return {};
            });
        auto application = build_application(
            std::move(builder), testing::context_with({testing::window_named("main")}, platform));
        EXPECT_TRUE(application.has_value());
        // run() returns the loop's exit code once the loop ends.
        return application->run();
    }

    std::shared_ptr<fakes::FakePlatform> platform = std::make_shared<fakes::FakePlatform>();
};

TEST_F(WindowRequestsTest, OnTheLoopThreadRequestsAreCarriedOutBeforeTheCallReturns) {
    run_with([this](const AppHandle& app) {
        WindowHandle window = *app.find_webview_window("main");
        ASSERT_TRUE(window.maximize().has_value());
        EXPECT_TRUE(platform->window("main")->state().maximized);
        EXPECT_EQ(window.is_maximized(), true);
        // The fake reports 1920x1080 when maximized and 800x600 otherwise, so each size check
        // reads the state the preceding request just set.
        EXPECT_EQ(window.inner_size(), (platform::PhysicalSize{1920, 1080}));
        ASSERT_TRUE(window.unmaximize().has_value());
        EXPECT_EQ(window.inner_size(), (platform::PhysicalSize{800, 600}));
        app.request_exit();
    });
}

TEST_F(WindowRequestsTest, RequestsFromAWorkerRunOnTheLoopThreadInTheOrderPosted) {
    const std::thread::id loop_thread = std::this_thread::get_id();
    std::vector<fakes::FakeRequest> carried_out;
    std::promise<std::vector<WindowResult<bool>>> answers;
    run_with([&](const AppHandle& app) {
        // spawn runs the task off the loop thread, so each request and query below is posted to
        // the loop and answered there in turn.
        app.spawn([&, app] {
            WindowHandle window = *app.find_webview_window("main");
            EXPECT_FALSE(app.is_loop_thread());
            std::vector<WindowResult<bool>> seen;
            EXPECT_TRUE(window.minimize().has_value());
            seen.push_back(window.is_minimized());
            EXPECT_TRUE(window.unminimize().has_value());
            EXPECT_TRUE(window.maximize().has_value());
            seen.push_back(window.is_maximized());
            EXPECT_TRUE(window.set_size({640, 480}).has_value());
            EXPECT_TRUE(window.hide().has_value());
            seen.push_back(window.is_visible());
            EXPECT_TRUE(window.show().has_value());
            answers.set_value(std::move(seen));
            // Posted after the requests, so it sees them all.
            app.post([&, app] {
                carried_out = platform->window("main")->requests();
                app.request_exit();
            });
        });
    });
    // The worker sets this value before its final post, and that post is what ends the loop, so
    // the value is ready once run_with returns.
    auto seen = answers.get_future().get();
    // The three answers read back the state right after minimize, maximize and hide, giving true,
    // true and false.
    EXPECT_THAT(seen, ElementsAre(true, true, false));
    std::vector<std::string> names;
    for (const auto& request : carried_out) {
        names.push_back(request.name);
    }
    EXPECT_THAT(names,
                ElementsAre("minimize", "unminimize", "maximize", "set_size", "hide", "show"));
    // Every request ran on the thread that called run_with.
    EXPECT_THAT(carried_out, Each(Field(&fakes::FakeRequest::thread, loop_thread)));
}

TEST_F(WindowRequestsTest, APlatformFailureArrivesAsItsText) {
    std::promise<WindowResult<bool>> from_worker;
    run_with([&](const AppHandle& app) {
        // After fail_with, the fake's failure text comes back verbatim as the WindowError, on the
        // loop thread and from the worker alike.
        platform->window("main")->fail_with("the window is busy");
        WindowHandle window = *app.find_webview_window("main");
        EXPECT_EQ(window.hide(), std::unexpected(WindowError{"the window is busy"}));
        app.spawn([&, window] { from_worker.set_value(window.is_visible()); });
        // Keep the loop running until the worker's query has been answered.
        auto answered = from_worker.get_future().share();
        // The hook itself occupies the loop thread, so the worker's query is answered only by
        // these explicit run_pending calls.
        while (answered.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
            platform->loop()->run_pending();
        }
        EXPECT_EQ(answered.get(), std::unexpected(WindowError{"the window is busy"}));
        app.request_exit();
    });
}

TEST_F(WindowRequestsTest, RequestsAfterTheLoopHasEndedCannotBeSent) {
    std::optional<WindowHandle> window;
    run_with([&](const AppHandle& app) {
        window = app.find_webview_window("main");
        app.request_exit();
    });
    const auto send_failed = std::unexpected(WindowError{"failed to send message to the webview"});
    // The calls come from a thread other than the loop's, so they must be posted; once the loop
    // has ended, requests and queries alike fail with send_failed.
    std::thread other{[&] {
        EXPECT_EQ(window->maximize(), send_failed);
        EXPECT_EQ(window->is_maximized(), send_failed);
    }};
    other.join();
}

TEST_F(WindowRequestsTest, AQueryTheLoopDropsUnansweredCannotBeReceived) {
    std::future<WindowResult<bool>> answer;
    run_with([&](const AppHandle& app) {
        WindowHandle window = *app.find_webview_window("main");
        // A packaged_task lets the test keep the answer's future while a worker runs the query.
        auto query = std::make_shared<std::packaged_task<WindowResult<bool>()>>(
            [window] { return window.is_maximized(); });
        answer = query->get_future();
        app.spawn([query] { (*query)(); });
        // Once the query waits in the queue, the loop ends without getting to it.
        while (platform->loop()->pending() == 0) {
            std::this_thread::yield();
        }
        // The exit is requested only after the query has been queued, so the outcome is a drop,
        // giving receive_failed, rather than a refusal.
        app.request_exit();
    });
    EXPECT_EQ(answer.get(), std::unexpected(WindowError{"failed to receive message from webview"}));
}

TEST_F(WindowRequestsTest, AQueryOfAWindowThatIsGoneCannotBeReceived) {
    run_with([](const AppHandle& app) {
        WindowHandle window = *app.find_webview_window("main");
        ASSERT_TRUE(window.close().has_value());
        EXPECT_FALSE(app.find_webview_window("main").has_value());
        // A request to a window that is gone is ignored, a query is left unanswered.
        EXPECT_TRUE(window.maximize().has_value());
        EXPECT_EQ(window.is_maximized(),
                  std::unexpected(WindowError{"failed to receive message from webview"}));
    });
}

TEST_F(WindowRequestsTest, ScriptsAreEvaluatedInTheOrderPostedFromEveryThread) {
    std::vector<std::string> scripts;
    run_with([&](const AppHandle& app) {
        WebViewHandle web_view = *app.find_web_view("main");
        EXPECT_EQ(web_view.window().label(), "main");
        ASSERT_TRUE(web_view.evaluate_script("one()").has_value());
        // Even on the loop thread the script waits its turn.
        EXPECT_TRUE(platform->web_view("main")->evaluated_scripts().empty());
        app.spawn([app, web_view, &scripts, this] {
            (void)web_view.evaluate_script("two()");
            // This task is posted after two() was posted from the same worker, so when it runs it
            // sees both scripts.
            app.post([app, &scripts, this] {
                scripts = platform->web_view("main")->evaluated_scripts();
                app.request_exit();
            });
        });
    });
    EXPECT_THAT(scripts, ElementsAre("one()", "two()"));
}

// Where a continued query's answer arrives, and when.
struct Continued {
    std::mutex mutex;
    std::vector<WindowResult<bool>> answers;
    std::vector<std::thread::id> threads;

    // The callback captures this, so the Continued must outlive every answer it can receive; the
    // tests keep theirs for the whole test.
    WindowHandle::Then<bool> record() {
        return [this](WindowResult<bool> answer) {
            std::lock_guard lock{mutex};
            answers.push_back(std::move(answer));
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::size_t count() {
        std::lock_guard lock{mutex};
        return answers.size();
    }
};

TEST_F(WindowRequestsTest, AContinuedQueryIsAnsweredOnTheLoopThreadWithoutHoldingTheWorker) {
    const std::thread::id loop_thread = std::this_thread::get_id();
    Continued here;
    Continued from_worker;
    run_with([&](const AppHandle& app) {
        WindowHandle window = *app.find_webview_window("main");
        ASSERT_TRUE(window.maximize().has_value());
        window.is_maximized_then(here.record());
        EXPECT_EQ(here.count(), 1U);  // before the call returned

        // The worker's task ends while the loop, busy here, has not answered yet.
        std::promise<void> task_ended;
        app.spawn([&, window] {
            window.is_maximized_then(from_worker.record());
            task_ended.set_value();
        });
        // The ten-second bound makes a worker that blocked for its answer fail the expectation
        // instead of hanging the test, since the loop is busy here.
        EXPECT_EQ(task_ended.get_future().wait_for(std::chrono::seconds(10)),
                  std::future_status::ready);
        EXPECT_EQ(from_worker.count(), 0U);
        // Running the pending tasks answers the worker's query on this thread, the loop thread,
        // which the recorded thread ids then confirm.
        platform->loop()->run_pending();
        app.request_exit();
    });
    EXPECT_THAT(here.answers, ElementsAre(true));
    EXPECT_THAT(from_worker.answers, ElementsAre(true));
    EXPECT_THAT(from_worker.threads, ElementsAre(loop_thread));
}

TEST_F(WindowRequestsTest, AContinuedQueryThatCannotBeAnsweredSaysWhyOnce) {
    const auto receive_failed =
        std::unexpected(WindowError{"failed to receive message from webview"});
    const auto send_failed = std::unexpected(WindowError{"failed to send message to the webview"});
    Continued gone_here;
    Continued gone_from_worker;
    Continued dropped;
    Continued refused;
    std::optional<WindowHandle> kept;
    run_with([&](const AppHandle& app) {
        WindowHandle window = *app.find_webview_window("main");
        kept = window;
        // Queued behind nothing, then dropped by the loop's end.
        std::promise<void> queued;
        app.spawn([&, window] {
            window.is_maximized_then(dropped.record());
            queued.set_value();
        });
        // Exit is requested only after the continued query has been queued, so the loop's end
        // drops it.
        queued.get_future().wait();
        app.request_exit();
    });
    // The dropped query's callback ran once, with receive_failed.
    EXPECT_THAT(dropped.answers, ElementsAre(receive_failed));
    // run_with has returned and the loop has ended, so this continued query is refused, and its
    // callback receives send_failed once.
    std::thread late{[&] { kept->is_maximized_then(refused.record()); }};
    late.join();
    EXPECT_THAT(refused.answers, ElementsAre(send_failed));

    // This second run builds a fresh application on the same fake platform.
    run_with([&](const AppHandle& app) {
        WindowHandle window = *app.find_webview_window("main");
        ASSERT_TRUE(window.close().has_value());
        window.is_maximized_then(gone_here.record());
        app.spawn([&, window] { window.is_maximized_then(gone_from_worker.record()); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The hook pumps the loop until the worker's callback has run; the deadline makes a
        // missing answer fail the expectations below instead of hanging.
        while (gone_from_worker.count() == 0 && std::chrono::steady_clock::now() < deadline) {
            platform->loop()->run_pending();
            std::this_thread::yield();
        }
    });
    // Queries about the closed window get receive_failed exactly once, whether asked on the loop
    // thread or from a worker.
    EXPECT_THAT(gone_here.answers, ElementsAre(receive_failed));
    EXPECT_THAT(gone_from_worker.answers, ElementsAre(receive_failed));
}

}  // namespace
}  // namespace kandrel::shell
