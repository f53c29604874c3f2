#pragma once

#include <QString>

namespace abarrix {

// Every message box and question of the program goes through here, so the logic never calls a
// widget and tests can answer questions from a script.
class Prompter {
public:
    enum class Icon { Information, Warning, Error, Question };

    virtual ~Prompter() = default;
    virtual void message(Icon icon, const QString& text, const QString& caption = {}) = 0;
    // A Yes/No question; Yes is the default button. True on Yes.
    virtual bool question(const QString& text, const QString& caption = {},
                          Icon icon = Icon::Question) = 0;
    // The destructive-operation warning captioned "ADVERTENCIA", with No as default.
    virtual bool warningQuestion(const QString& text) = 0;

    void information(const QString& text, const QString& caption = {})
    {
        message(Icon::Information, text, caption);
    }
    void warning(const QString& text, const QString& caption = {})
    {
        message(Icon::Warning, text, caption);
    }
    void error(const QString& text, const QString& caption = {}) { message(Icon::Error, text, caption); }
};

}  // namespace abarrix
