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

    // A small window with a text line and a bar, for a short transfer that runs on the GUI
    // thread. It is shown and painted at once and stays until the returned sink is destroyed.
    virtual std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& text) = 0;
    // The same under a caption of its own.
    virtual std::unique_ptr<ProgressSink> OpenProgressWindow(const std::string& caption,
                                                             const std::string& text) = 0;

    // File dialogs; GUI thread. `filter` lists description and pattern pairs, each followed by
    // '|', the list ending in "||" ("Presets (*.r40sp)|*.r40sp|All Files (*.*)|*.*||");
    // `extension` (without the dot) is added to a typed name that has none; an empty `title`
    // gives the platform's own. The path chosen (in the file system's encoding), or an empty
    // string when cancelled. Saving proposes `name`, which is made of device text and so is
    // Latin-1, and asks before an existing file is overwritten.
    virtual std::string ChooseFileToOpen(const std::string& title, const std::string& filter,
                                         const std::string& extension) = 0;
    virtual std::string ChooseFileToSave(const std::string& title, const std::string& filter,
                                         const std::string& extension, const std::string& name) = 0;
};
