#pragma once

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "pages_xover/ContextMenu.h"
#include "platform/MessageTarget.h"
#include "platform/qt/ColorRef.h"

class CFigure;
class CSystem;
class CTrellDevice;
class CTrellRClickButton;
class CStateButton;

// What the input and output strips of the crossover block diagram share: the device manager,
// the figures they draw, their owner-drawn buttons, their context menus and the messages they
// send to the page. A strip reaches the device only through the device manager, always on the
// active device. GUI thread only.
//
// A click on the strip itself (not on one of its controls) is left to the page below, which
// opens its routing menu there.
class CTrellStripBase : public QWidget {
  public:
    explicit CTrellStripBase(QWidget* parent);
    ~CTrellStripBase() override;

    void SetSystem(CSystem* system) { system_ = system; }
    CSystem* GetSystem() const { return system_; }
    // How the strip shows its menus; tests put a runner of their own here.
    void SetMenuRunner(MenuRunner runner) { runMenu_ = std::move(runner); }

    // The 1-based channel number: 1-4 for inputs A-D, 1-8 for outputs.
    int ChannelNumber() const { return number_; }
    // The id of the button last right-clicked.
    int CurrentBlock() const { return currentBlock_; }
    void SetCurrentBlock(int block) { currentBlock_ = block; }

    CStateButton* Button(int id) const;
    // The menu the strip showed last (also after it has closed); empty before the first.
    const MenuEntries& LastMenu() const { return lastMenu_; }

  protected:
    // The active crossover device; throws when there is none.
    CTrellDevice& ActiveDevice() const;
    // Sends a strip message to the page at once: wParam the strip side, lParam the number.
    void SendToParent(std::uint32_t message, WParam wParam, LParam lParam);

    // An owner-drawn button over the pixel edges given, registered under its id.
    CTrellRClickButton* AddRClickButton(int id, const char* caption, int left, int top, int right,
                                        int bottom);
    CStateButton* AddStateButton(int id, const char* caption, int left, int top, int right,
                                 int bottom);
    // Sets a button's lit state and repaints it when it changed.
    static void SetLit(CStateButton* button, bool lit);

    // Appends "Unlink" and the link popup of `function` (titled `title`; the whole channel with
    // `wholeChannel`) on this strip's side; "Linking locked" stands in without a device.
    void AppendLinkEntries(MenuEntries& menu, bool inputs, int function, const QString& title,
                           bool wholeChannel);
    // Shows the menu and returns the id chosen (0 for none).
    int RunMenu(MenuEntries menu, QPoint screenPoint);

    template <class T>
    T* AddFigure(std::unique_ptr<T> figure) {
        T* raw = figure.get();
        figures_.push_back(std::move(figure));
        return raw;
    }
    void DrawFigures(QPainter& painter) const;

    CSystem* system_ = nullptr;
    int number_ = 1;
    int currentBlock_ = 0;

  private:
    void Register(int id, CStateButton* button, int left, int top, int right, int bottom);

    std::map<int, CStateButton*> buttons_;
    std::vector<std::unique_ptr<CFigure>> figures_;
    MenuRunner runMenu_;
    MenuEntries lastMenu_;
};
