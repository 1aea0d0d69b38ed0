// The X server's refusals while the window is taken down. By then the
// program has ended with its status and the picture is gone; yet Xlib's
// default handler of an X error, in which SDL's own ends, would end the
// process there and then with status 1. And the server can refuse a request
// of SDL's own at that moment: when an event comes while SDL waits for
// events, SDL wakes its wait with a message to the window, sent on a second
// connection to the server, which the server may carry out only after the
// window has been destroyed on the first; the refusal is read when SDL
// closes the connections.
#pragma once

namespace ega {

// From its making to its end, an X error is passed over; then the handler
// before it is back in force. Made once the window is to close, gone once
// SDL has shut down.
class XErrorsOnClose {
 public:
  XErrorsOnClose();
  ~XErrorsOnClose();
  XErrorsOnClose(const XErrorsOnClose&) = delete;
  XErrorsOnClose& operator=(const XErrorsOnClose&) = delete;

 private:
  void* previous_ = nullptr;  // the handler before, as Xlib's function pointer
};

}  // namespace ega
