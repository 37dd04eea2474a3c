#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/host.hpp"
#include "platform/text/strings.hpp"

namespace pr {

// What a package uses of the app around it: the host for everything
// outward, the interface words, the frame count, the screen's safe area, opening an address
// (behind the grown-up gate) and fault containment for the callbacks it runs. The engine gives one
// to each package it holds.
class PackageContext {
  public:
    virtual ~PackageContext() = default;
    virtual Host& host() = 0;
    // The interface words in the chosen language (strings.hpp).
    virtual const Strings& strings() const = 0;
    // Frames stepped so far.
    virtual std::uint64_t frame_count() const = 0;
    // The part of the screen inside its safe-area insets, in device pixels:
    // a package lays out what it draws and takes taps on there.
    virtual Rect safe_area() const = 0;
    // Opens an http or https address, only once a grown-up has passed the gate.
    virtual void open_url(const std::string& url) = 0;
    // Calls f, containing any fault (printed with the class and the
    // operation); false on a fault.
    virtual bool guard(const std::string& class_name, const std::string& operation,
                       const std::function<void()>& f) = 0;
};

}  // namespace pr
