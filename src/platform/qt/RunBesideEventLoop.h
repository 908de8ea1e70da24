#pragma once

#include <functional>

// Runs `work` on a thread of its own while the GUI thread goes on painting, and returns once the
// work has ended; what the work throws is thrown here. For a transfer that a progress window
// follows: the window the work opens (through the UI services, which make it on the GUI thread)
// is shown, painted and advanced as the work goes, also under a window manager that maps it
// only later.
//
// Everything else waits as if the GUI thread were busy with the work itself: the private window
// messages posted meanwhile are held and delivered afterwards, in order (PostedMessageHold), and
// user input waits too. A dialog the work opens (a question, a file dialog) takes input as
// usual. GUI thread only; the work must not touch a widget.
void RunBesideEventLoop(const std::function<void()>& work);
