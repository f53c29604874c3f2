#pragma once

#include <QStringList>

class QWidget;

namespace abarrix {

// Alt shortcuts of a window's buttons: every button with a caption gets one and no two share
// a letter. A caption that already marks its letter ("&Terminar") keeps it unless a label, a
// check box or an earlier button took it; the others take the first free initial of one of
// their words, else any free letter of the caption.

// The button captions with their shortcuts, in the same order; `otros` are the captions of
// the window's other controls, whose marked letters are taken first.
QStringList ConMnemonicos(const QStringList& botones, const QStringList& otros = {});

// The letter a caption marks with "&", lower case; a null QChar when none ("&&" is a plain "&").
QChar Mnemonico(const QString& texto);

// Gives the push buttons of `ventana` (not those of windows inside it) their shortcuts.
void AsignarMnemonicos(QWidget* ventana);

}  // namespace abarrix
