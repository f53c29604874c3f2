#pragma once

#include <QString>

namespace abarrix {

// Font files the shop delivers in utilitarios, made usable by the program while it runs and
// removed again when it ends. The screens' implementation registers them with Qt.
class ApplicationFonts {
public:
    virtual ~ApplicationFonts() = default;
    // Makes the faces of the font file usable; false when the file cannot be used.
    virtual bool add(const QString& file) = 0;
    // Removes every font added so far.
    virtual void removeAll() = 0;
};

}  // namespace abarrix
