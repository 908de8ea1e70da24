#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>

// What an update rule decides for one command: left unset, a property keeps the default
// (enabled when some target handles the command; check mark and text unchanged).
class CommandUi {
  public:
    explicit CommandUi(int id) : id_(id) {}

    int Id() const { return id_; }
    void Enable(bool on = true) { enabled_ = on; }
    void SetCheck(bool on = true) { checked_ = on; }
    void SetText(const QString& text) { text_ = text; }

    const std::optional<bool>& Enabled() const { return enabled_; }
    const std::optional<bool>& Checked() const { return checked_; }
    const std::optional<QString>& Text() const { return text_; }

  private:
    int id_;
    std::optional<bool> enabled_;
    std::optional<bool> checked_;
    std::optional<QString> text_;
};

// One stop on a command's route: the commands a window handles and the update rules it
// gives, by command id. A window holds one and fills it at construction.
class CommandTarget {
  public:
    using Handler = std::function<void(int id)>;
    using UpdateRule = std::function<void(CommandUi& ui)>;

    void OnCommand(int id, std::function<void()> handler);
    // Every id from first to last, inclusive; the handler is told which.
    void OnCommandRange(int first, int last, Handler handler);
    void OnUpdate(int id, UpdateRule rule);
    void OnUpdateRange(int first, int last, UpdateRule rule);

    // Null when this target has none for the id.
    const Handler* FindHandler(int id) const;
    const UpdateRule* FindUpdateRule(int id) const;

  private:
    std::map<int, Handler> handlers_;
    std::map<int, UpdateRule> rules_;
};
