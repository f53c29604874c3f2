#pragma once

#include "platform/DataRoot.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TInicio;
}

namespace abarrix {

// The start screen and main window of the till program: the shop's picture and title. Closing
// it ("&Salir" or Escape) ends the program, which then runs the shutdown.
//
// The login arrives here: the button OK "&Entrar" beside "&Salir" (its slot OKClick), which
// opens the password screen and then the main menu.
class TInicio : public QWidget {
    Q_OBJECT

public:
    explicit TInicio(const platform::DataRoot& root, QWidget* parent = nullptr);
    ~TInicio() override;

    // The caption shown above the picture (the shop's title, from the settings).
    void setTitulo(const QString& titulo);
    QString titulo() const;

private:
    void loadPicture(const platform::DataRoot& root);

    std::unique_ptr<Ui::TInicio> ui;
};

}  // namespace abarrix
