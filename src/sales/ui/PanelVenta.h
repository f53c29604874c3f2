#pragma once

#include <QFrame>
#include <memory>

class QStandardItemModel;

namespace Ui {
class PanelVenta;
}

namespace abarrix {

class VentaEnCurso;

// The controls of one of the three sales: the code box, the product boxes, the lines grid, the
// buttons and the receipt boxes. It shows its sale's texts; the screen handles the keys.
class PanelVenta : public QFrame {
    Q_OBJECT
public:
    explicit PanelVenta(QWidget* parent = nullptr);
    ~PanelVenta() override;

    // Binds the panel to its sale: title "VENTA n", control names ending in n for sales 2 and 3.
    void enlazar(VentaEnCurso& venta, bool conDecimales);
    VentaEnCurso& venta() const { return *m_venta; }
    Ui::PanelVenta& ui() const { return *m_ui; }

    // Shows the sale's boxes, prompt and line counter (and its lines when the grid is shown).
    void mostrar();
    // Gives the focus where the sale's last step left it.
    void enfocar();
    void mostrarGrilla(bool visible);
    void setCasillas(bool imprimir, bool registrar, bool registrarHabilitado);

private:
    int llenarGrilla();  // returns the lines shown

    std::unique_ptr<Ui::PanelVenta> m_ui;
    VentaEnCurso* m_venta = nullptr;
    QStandardItemModel* m_lineas;
    bool m_conDecimales = false;
};

}  // namespace abarrix
