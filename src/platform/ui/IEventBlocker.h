#pragma once
// Something a drag gesture can hold back while it runs, so that the finger that drags a list
// does not also press the buttons or panels under it. A gesture blocks every blocker on its
// object and below it when it starts and unblocks them once it has ended.
//
// The capturer is the component that runs the gesture; a blocker counts each capturer once, and
// stays blocked until every capturer that blocked it has unblocked it (or is gone).

namespace vornak::engine {

class Component;

class IEventBlocker {
public:
    virtual ~IEventBlocker() = default;
    virtual void BlockEvents(Component* gestureCapturer) = 0;
    virtual void UnblockEvents(Component* gestureCapturer) = 0;
};

}  // namespace vornak::engine
