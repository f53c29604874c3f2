#pragma once

#include "sales/ImpresionBoleta.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPainter;

namespace Ui {
class TImpresionFact;
}

namespace abarrix {

struct AppContext;

// "Ajuste de Impresión de Documentos": the positions of the receipt fields on pre-printed forms
// (table IMPBOLETA), saved, restored and tried on the default printer.
class TImpresionFact : public QDialog {
    Q_OBJECT
public:
    explicit TImpresionFact(AppContext& ctx, QWidget* parent = nullptr);
    ~TImpresionFact() override;

    // The boxes as texts by column.
    QMap<QString, QString> valores() const;

    // The test page with the boxes' layout, in the painter's device units.
    void pintarPrueba(QPainter& painter) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* campo(const QString& columna) const;
    void cargar();
    bool posicionValida(QLineEdit* box);
    void grabar();
    void probar();

    AppContext& m_ctx;
    std::unique_ptr<Ui::TImpresionFact> m_ui;
};

}  // namespace abarrix
