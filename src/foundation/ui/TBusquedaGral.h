#pragma once

#include "foundation/BusquedaGral.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QKeyEvent;

namespace Ui {
class TBusquedaGral;
}

namespace abarrix {

struct AppContext;
class EnterNavigator;

// The general search: one form for every screen that picks a customer, product, operator,
// supplier, promotion or free product code from a list.
//
// Protocol: the caller raises its own "cancelled" flag, then calls buscar() naming itself.
// On a choice the form clears the flag and writes the chosen key; on cancel both stay as they
// were. The form is created once and kept.
class TBusquedaGral : public QDialog {
    Q_OBJECT
public:
    explicit TBusquedaGral(AppContext& ctx, QWidget* parent = nullptr);
    ~TBusquedaGral() override;

    // Shows the search modally. `titulo` is the caption the caller sets; it is used where the
    // caller table leaves the caption to the caller. The key is the customer's or supplier's
    // RUT, the product's CODIDBASICO (a free code when creating a product), the operator's
    // USUARIO or the promotion's CODIGO.
    void buscar(LlamadorBusqueda llamador, bool& cancelada, QString& clave,
                const QString& titulo = {});

    // The same without waiting: prepares and opens the form window-modally; the outcome is read
    // with elegido()/claveElegida() once finished() is emitted.
    void abrir(LlamadorBusqueda llamador, const QString& titulo = {});
    bool elegido() const { return m_eleccion.elegido; }
    QString claveElegida() const { return m_eleccion.clave; }
    // The whole chosen row (DESCRIPCION, PRECIOVENTA, NOMBRE...); empty when nothing was chosen.
    QVariantMap filaElegida() const { return m_eleccion.fila; }

    // Shows the hint "Pulse ENTER en casilla vacía o escriba Palabra a buscar" for the next
    // showing; it is hidden again when the form closes.
    void mostrarEtiqueta();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int resultado) override;

private:
    void preparar(LlamadorBusqueda llamador, const QString& titulo);
    void aplicarDiseno(bool conPalabra);
    void mostrarLista();
    bool buscarPalabra();
    void elegir();
    bool teclaEnGrilla(const QKeyEvent& tecla);
    // Runs database work; a failure is told to the user and false returned.
    bool sinFallas(const std::function<void()>& trabajo);

    AppContext& m_ctx;
    std::unique_ptr<Ui::TBusquedaGral> m_ui;
    std::unique_ptr<BusquedaGral> m_busqueda;
    BusquedaGral::Eleccion m_eleccion;
    EnterNavigator* m_teclado;
};

}  // namespace abarrix
