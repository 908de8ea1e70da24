#pragma once

#include <QValidator>

class QLineEdit;

// The processors keep their texts (owner names and passwords, preset names, display lines) as
// 8-bit Latin-1. An edit that feeds one refuses a character Latin-1 cannot hold, keeps what it
// held and says why beside itself: converted later, the character would become '?', and two
// different passwords would then match.
class Latin1Validator : public QValidator {
  public:
    static constexpr const char* REFUSED =
        "Only Latin-1 characters (Western European letters, digits and signs) can be used here.";

    explicit Latin1Validator(QLineEdit* edit);

    State validate(QString& input, int& pos) const override;

    static bool IsLatin1(const QString& text);
    // Installs the check on `edit`.
    static void Install(QLineEdit* edit);

  private:
    QLineEdit* edit_;
};
