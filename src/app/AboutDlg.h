#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// The about box: a picture of our own drawing over the whole dialog, with the program's version
// at the bottom right. A click anywhere closes it.
class CAboutDlg : public QDialog {
  public:
    static constexpr int WIDTH = 360;
    static constexpr int HEIGHT = 220;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // "v" and the four parts of a version "a.b.c.d"; empty for no version, "??" for one that
    // does not read as four numbers.
    static QString VersionText(const QString& version);

    QString GetVersionText() const { return versionText_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    QString versionText_;
    QLabel* version_;  // control 1168
};
