#pragma once

#include <exception>
#include <utility>

#include "platform/coroutine.hpp"

namespace pr {

// A timed routine: a C++20 coroutine that the engine runs. Its first step
// runs inside the call that starts it; after `co_await wait_seconds(s)` it
// resumes in the first frame after s seconds of game time have passed.
class Routine {
  public:
    struct promise_type {
        double wait = 0;
        std::exception_ptr fault;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { fault = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Runs one step; rethrows a fault raised inside it.
    void resume() {
        handle_.resume();
        if (auto fault = std::exchange(handle_.promise().fault, nullptr)) {
            std::rethrow_exception(fault);
        }
    }
    double requested_wait() const { return handle_.promise().wait; }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait_seconds(double seconds) {
    return WaitSeconds{seconds};
}

}  // namespace pr
