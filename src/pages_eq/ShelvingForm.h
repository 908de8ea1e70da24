#pragma once

#include <array>
#include <mutex>

#include "bus/NotifyTarget.h"
#include "pages_eq/EQClientForm.h"
#include "pages_eq/GlideSteps.h"
#include "pages_eq/GlideWorker.h"
#include "pages_eq/ValueBoxWatch.h"

class CShelvingFunction;
class CSpinValueCtrl;
class QButtonGroup;
class QCheckBox;

// The "Shelving Filters" page: treble (function 14) and bass (function 13) shelves of the
// selected channel, each with gain, frequency, slope (6 or 12 dB) and on/off. Parameter edits
// are not sent here: they set the filters' targets and wake the page's glide worker, which
// moves each filter there in bounded steps; the on/off checks act at once.
//
// Threads: the page and its controls live on the GUI thread. The worker reads only the targets,
// under their lock; the targets name the filters found at the edit, so a glide never reaches a
// device or channel made current after it. The destructor removes the page's registration and
// joins the worker.
class CShelvingForm : public CEQClientForm {
  public:
    enum class Shelf { Bass, Treble };

    explicit CShelvingForm(QWidget* parent = nullptr);
    ~CShelvingForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;
    // A report of one of the page's controls, by control id.
    void OnCommand(int id);

    CSpinValueCtrl* GainBox(Shelf shelf) const;
    CSpinValueCtrl* FrequencyBox(Shelf shelf) const;
    QCheckBox* OnOff(Shelf shelf) const { return shelf == Shelf::Bass ? bassOn_ : trebleOn_; }
    QButtonGroup* Slopes(Shelf shelf) const {
        return shelf == Shelf::Bass ? bassSlope_ : trebleSlope_;
    }
    const CGlideWorker& Worker() const { return worker_; }

  protected:
    LResult OnMessage(const PostedMessage& message) override;

  private:
    // What the worker glides to, and the filters found at the edit that set it.
    struct Targets {
        CShelvingFunction* bass = nullptr;
        CShelvingFunction* treble = nullptr;
        ShelfSetting bassSetting;
        ShelfSetting trebleSetting;
    };

    void BuildControls();
    void BuildShelf(Shelf shelf, int top);
    CShelvingFunction* Function(Shelf shelf) const;
    static ShelfSetting Setting(const CShelvingFunction& function);
    // Worker thread: bass first, then treble.
    void RunGlide();
    void GlideShelf(Shelf shelf);
    std::optional<ShelfSetting> TargetOf(Shelf shelf, const CShelvingFunction* function) const;

    QCheckBox* bassOn_ = nullptr;
    QCheckBox* trebleOn_ = nullptr;
    QButtonGroup* bassSlope_ = nullptr;
    QButtonGroup* trebleSlope_ = nullptr;
    CGlideWorker worker_;
    CNotifyTarget target_;
    bool registered_ = false;
    CSpinValueCtrl* bassGain_ = nullptr;
    CSpinValueCtrl* bassFrequency_ = nullptr;
    CSpinValueCtrl* trebleGain_ = nullptr;
    CSpinValueCtrl* trebleFrequency_ = nullptr;
    CValueBoxWatch boxes_;

    mutable std::mutex targetsMutex_;
    Targets targets_;  // under targetsMutex_
};
