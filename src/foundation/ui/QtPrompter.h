#pragma once

#include "foundation/Prompter.h"

#include <QPointer>
#include <QWidget>

namespace abarrix {

// The program's message boxes: plain QMessageBox dialogs over the active window.
class QtPrompter : public Prompter {
public:
    // `defaultCaption` titles every box not given a caption of its own.
    explicit QtPrompter(QString defaultCaption = QStringLiteral("El Abarrix"), QWidget* parent = nullptr);

    void message(Icon icon, const QString& text, const QString& caption = {}) override;
    bool question(const QString& text, const QString& caption = {}, Icon icon = Icon::Question) override;
    bool warningQuestion(const QString& text) override;

private:
    QWidget* parentWidget() const;
    QString captionOr(const QString& caption) const;

    QString m_defaultCaption;
    QPointer<QWidget> m_parent;
};

}  // namespace abarrix
