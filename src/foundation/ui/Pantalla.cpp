#include "foundation/ui/Pantalla.h"

#include "foundation/AppContext.h"
#include "foundation/PictureFiles.h"
#include "foundation/ui/PanelAyuda.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace abarrix {

namespace {

// Where a control sits: straight on the form, inside a panel, or inside a group box (where
// only the plain controls are dressed).
enum class Nivel { Formulario, Panel, Grupo };

void conFuente(QWidget* w, const QString& familia)
{
    if (familia.isEmpty())
        return;
    QFont font = w->font();
    font.setFamily(familia);
    w->setFont(font);
}

void conColor(QWidget* w, quint32 rgb)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    w->setPalette(palette);
}

void cargarLogo(QLabel* logo, const AppContext& ctx)
{
    const QPixmap pixmap(pictures::bmpFile(ctx.root, QStringLiteral("Log1")));
    if (!pixmap.isNull())
        logo->setPixmap(pixmap);
}

void ubicarWeb(TMyWeb* web, AppContext& ctx)
{
    web->setFixedSize(384, 616);
    const QWidget* padre = web->parentWidget();
    if (padre && !padre->layout())  // a form laid out by hand gets the fixed place
        web->move(623, 51);
    web->cargar(ctx.db);
}

// Buttons, edits and the like: a font of their own kind when the shop set one.
bool vestirSimple(QWidget* w, const AppContext& ctx)
{
    if (auto* label = qobject_cast<QLabel*>(w)) {
        conFuente(label, ctx.FuenteEtiquetas);
        conColor(label, ctx.ColorEtiquetas);
    } else if (qobject_cast<QCheckBox*>(w)) {
        conFuente(w, ctx.FuenteCasillas);
    } else if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
        conFuente(w, ctx.FuenteBotones);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        conFuente(edit, edit->inputMask().isEmpty() ? ctx.FuenteEdiciones : ctx.FuenteMascaras);
    } else if (qobject_cast<QComboBox*>(w)) {
        conFuente(w, ctx.FuenteCombos);
    } else if (qobject_cast<QAbstractItemView*>(w)) {
        conFuente(w, ctx.FuenteGrillas);
    } else {
        return false;
    }
    return true;
}

// A container of other controls: a frame, or a bare widget used to group them.
bool esPanel(const QWidget* w)
{
    if (qobject_cast<const QAbstractScrollArea*>(w))  // memos and the like are no containers
        return false;
    return qobject_cast<const QFrame*>(w) || w->metaObject() == &QWidget::staticMetaObject;
}

void vestir(QWidget* w, AppContext& ctx, Nivel nivel);

void vestirHijos(QWidget* padre, AppContext& ctx, Nivel nivel)
{
    for (QWidget* hijo : padre->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        vestir(hijo, ctx, nivel);
}

void vestir(QWidget* w, AppContext& ctx, Nivel nivel)
{
    if (nivel != Nivel::Grupo) {
        if (auto* logo = qobject_cast<QLabel*>(w); logo && w->objectName() == QLatin1String("Image9")) {
            cargarLogo(logo, ctx);
            return;
        }
        if (auto* web = qobject_cast<TMyWeb*>(w)) {
            ubicarWeb(web, ctx);
            return;
        }
    }
    if (vestirSimple(w, ctx) || nivel == Nivel::Grupo)
        return;
    if (qobject_cast<QGroupBox*>(w)) {
        conFuente(w, ctx.FuenteGrupos);
        if (nivel == Nivel::Formulario)
            vestirHijos(w, ctx, Nivel::Grupo);
    } else if (esPanel(w)) {
        conFuente(w, ctx.FuentePaneles);
        vestirHijos(w, ctx, Nivel::Panel);
    }
}

}  // namespace

int Pantalla::abrir(QDialog& otra)
{
    const bool visible = isVisible();
    m_cediendo = true;
    hide();
    m_cediendo = false;
    const int resultado = otra.exec();
    if (visible)
        show();
    return resultado;
}

void Pantalla::setVisible(bool visible)
{
    // Shown again where it was: a window manager may otherwise place it anew each time, a
    // little further down and right. The size stays what the screen set meanwhile.
    if (visible && !isVisible() && !m_geometria.isEmpty()) {
        const QSize tamano = size();
        restoreGeometry(m_geometria);
        resize(tamano);
    } else if (!visible && isVisible()) {
        m_geometria = saveGeometry();
    }
    // QDialog ends its modal run when hidden; a screen that only steps aside keeps it.
    if (!visible && m_cediendo)
        QWidget::setVisible(false);
    else
        QDialog::setVisible(visible);
}

void Pantalla::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && event->modifiers() == Qt::NoModifier
        && qobject_cast<QAbstractButton*>(focusWidget())) {
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Pantalla::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (QPushButton* boton : findChildren<QPushButton*>()) {
        if (!boton->isVisible())
            continue;
        int espacio = boton->width() - 2 * boton->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, boton) - 8;
        if (!boton->icon().isNull())
            espacio -= boton->iconSize().width() + 4;
        const QString texto = QString(boton->text()).remove(QLatin1Char('&'));  // mnemonic marks take no room
        QFont letra = boton->font();
        while (letra.pointSizeF() > 8 && QFontMetrics(letra).horizontalAdvance(texto) > espacio)
            letra.setPointSizeF(letra.pointSizeF() - 1);
        if (letra != boton->font())
            boton->setFont(letra);
    }
}

void MarcarEditable(QLineEdit* caja, bool editable)
{
    caja->setReadOnly(!editable);
    QPalette colores = caja->palette();
    colores.setColor(QPalette::Base, editable ? QColor(Qt::white) : QColor(Qt::cyan));
    caja->setPalette(colores);
}

void PantallaCompleta(QWidget* form)
{
    form->resize(1024, 768);
}

void AplicarFuentes(QWidget* form, AppContext& ctx)
{
    conFuente(form, ctx.FuenteFormularios);
    vestirHijos(form, ctx, Nivel::Formulario);
}

void PrepararPantalla(QWidget* form, AppContext& ctx)
{
    AplicarFuentes(form, ctx);
    for (PanelAyuda* panel : form->findChildren<PanelAyuda*>())
        panel->cargar(ctx);
    form->setWindowTitle(ctx.TituloVentanas);
}

}  // namespace abarrix
