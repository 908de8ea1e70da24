#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ProgressSink.h"
#include "platform/ProgressTask.h"

enum class MessageIcon { None, Exclamation, Question, Information, Stop };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

// What the core asks of the user interface. Calls may come from any thread; the product
// marshals them to the GUI thread.
class UiServices {
public:
    virtual ~UiServices() = default;

    // Shows a message box and waits for the answer. Never called on the bus worker, which must
    // not wait on the GUI thread (that thread may itself be waiting for the worker).
    virtual MessageResult MessageBox(const std::string& text, MessageButtons buttons,
                                     MessageIcon icon) = 0;

    // Shows a message box without waiting for it to be closed; safe on the bus worker.
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;

    // The modeless start-up scan picture with its progress bar along the bottom. It is shown
    // at once and stays until the returned sink is destroyed.
    virtual std::unique_ptr<ProgressSink> OpenScanProgress() = 0;

    // Runs `worker` on its own thread under a modal progress dialog with a status line, a bar
    // and, when allowed, a confirmed abort. Ok when the worker finished, Cancel after an
    // abort. Called on the GUI thread.
    virtual MessageResult RunWithThread(const std::string& caption, bool abortAllowed,
                                        std::function<void(ProgressTask&)> worker) = 0;
};
