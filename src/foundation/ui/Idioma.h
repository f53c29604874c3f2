#pragma once

class QTranslator;

namespace abarrix {

// Chilean Spanish for the program's numbers and dates, and for Qt's own dialogs (files,
// printing) through `qtTexts`, which must live as long as the application.
void UsarEspanol(QTranslator& qtTexts);

}  // namespace abarrix
