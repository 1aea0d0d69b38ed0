// The X server's refusals once the window closes. By then the program has
// ended with its status and the picture is gone; yet Xlib's default handler
// of an X error, in which SDL's own ends, would end the process there and
// then with status 1 in place of the program's own. And the server can
// refuse a request of SDL's own at that moment: when an event comes while
// SDL waits for events, SDL wakes its wait with a message to the window,
// sent on a second connection to the server, which the server may carry out
// only after the window has been destroyed on the first; the refusal is read
// when SDL closes that connection.
//
// SDL keeps the handler it finds when its video starts, hands on to it the
// errors it does not handle itself, and puts it back before it closes its
// connections; so the handler here is set before SDL's video starts.
#pragma once

namespace ega {

// Before SDL's video starts: from now on an X error ends the program as
// Xlib's default handler does, until the window closes.
void HandleXErrorsUntilTheWindowCloses();

// The window is closing: from now on an X error is passed over.
void PassOverXErrorsFromNow();

}  // namespace ega
