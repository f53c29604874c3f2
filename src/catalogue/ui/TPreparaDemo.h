#pragma once

#include "foundation/Progreso.h"

#include <QWidget>
#include <memory>

namespace Ui {
class TPreparaDemo;
}

namespace abarrix {

// The first start of the sample shop writes its history for a while: this window shows that
// the program is working, and how many days are written. It cannot be closed; the work ends it,
// or the system asking the program to end stops the work after the day it is on.
class TPreparaDemo : public QWidget, public Progreso {
    Q_OBJECT
public:
    explicit TPreparaDemo(QWidget* parent = nullptr);
    ~TPreparaDemo() override;

    // Shows `hecho` of `total` days; the window comes up with the first call. False once the
    // program was asked to end.
    bool avanzar(const QString& etapa, qint64 hecho, qint64 total) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TPreparaDemo> ui;
};

}  // namespace abarrix
