#pragma once

#include "catalogue/Producto.h"

#include <QDialog>
#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class TIngresoStock;
}

namespace abarrix {

class Prompter;

// The stock limits of one product: minimum and maximum for the whole shop and for the sales
// floor. Opened by product maintenance and the price change screen.
class TIngresoStock : public QDialog {
    Q_OBJECT
public:
    explicit TIngresoStock(Prompter& prompter, QWidget* parent = nullptr);
    ~TIngresoStock() override;

    // Shows the limits of the product `descripcion` modally, starting from `limites`. Gives the
    // four limits when closed with OK; nothing when aborted or closed otherwise.
    std::optional<LimitesStock> pedir(const QString& descripcion, const LimitesStock& limites);

    void done(int result) override;

private:
    void aceptar();
    QLineEdit* edit(int limite) const;

    std::unique_ptr<Ui::TIngresoStock> ui;
    Prompter& m_prompter;
    std::optional<LimitesStock> m_resultado;
    bool m_cerrando = false;  // OK or Abortar: no question
};

}  // namespace abarrix
