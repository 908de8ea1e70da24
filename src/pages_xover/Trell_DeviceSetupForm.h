#pragma once

#include <array>

#include "pages_xover/TrellClientForm.h"
#include "pages_xover/TrellViewRegistration.h"

class QButtonGroup;
class QRadioButton;

// The setup page of the active crossover processor, in the main window's crossover "Device
// Setup" floater: the nominal input level of input pair A; the outputs are fixed. A choice is
// sent at once with the stored level of pair B and ground lift. GUI thread only.
class CTrell_DeviceSetupForm : public CTrellClientForm {
  public:
    static constexpr int LEVELS = 4;
    static constexpr int FIRST_LEVEL_ID = 1082;
    static constexpr std::array<const char*, LEVELS> LEVEL_CAPTIONS = {"+6 dBu", "+4 dBu", "0  dBu",
                                                                       "-10 dBV"};

    explicit CTrell_DeviceSetupForm(QWidget* parent = nullptr);
    ~CTrell_DeviceSetupForm() override;

    void OnInitialUpdate() override;
    void LoadFromDevice() override;

    QRadioButton* LevelButton(int level) const {
        return buttons_.at(static_cast<std::size_t>(level));
    }
    int LevelA() const { return levelA_; }
    int LevelB() const { return levelB_; }

  private:
    // A click on one of the level buttons.
    void OnLevelClicked();
    void ShowLevel();

    TrellViewRegistration views_;
    int levelA_ = 2;
    int levelB_ = 2;
    QButtonGroup* group_ = nullptr;
    std::array<QRadioButton*, LEVELS> buttons_{};
};
