#pragma once
// Texts a window shows cut at a screen's size: a label, a button, a line
// edit or a combo whose text is wider than its room, a tab or a group's title
// wider than its room, a grid's column title wider than its column, a tool bar
// that hides buttons behind its extension; and a menu past the screen's
// right edge; a window narrower than its own title.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>
#include <QToolBar>
#include <QToolButton>

namespace test {

// A caption as drawn: a single "&" marks the mnemonic and takes no room.
inline QString SinMnemonico(QString texto)
{
    texto.replace(QRegularExpression(QStringLiteral("&(.)")), QStringLiteral("\\1"));
    return texto;
}

// The room a control gives its one line of text.
inline int SitioDeTexto(QWidget* w)
{
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        opcion.text = b->text();
        const int marco = b->style()->pixelMetric(QStyle::PM_ButtonMargin, &opcion, b);
        const int icono = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, b).width() - marco - icono;
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        QStyleOptionButton opcion;
        opcion.initFrom(b);
        opcion.text = b->text();
        const bool caja = qobject_cast<QCheckBox*>(w);
        const QRect r = b->style()->subElementRect(caja ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents,
                                                   &opcion, b);
        // the text ends where the control does, not where its contents rect says
        return std::min(r.right(), b->width() - 1) - r.left() + 1 - (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
    }
    if (auto* b = qobject_cast<QToolButton*>(w)) {
        const int marco = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        return b->contentsRect().width() - 2 * marco;
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QStyleOptionFrame opcion;
        opcion.initFrom(e);
        opcion.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcion, e) : 0;
        const QMargins m = e->textMargins();
        // the edit keeps two pixels each side of its text
        return e->style()->subElementRect(QStyle::SE_LineEditContents, &opcion, e).width() - m.left() - m.right() - 4;
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox opcion;
        opcion.initFrom(c);
        opcion.editable = c->isEditable();
        opcion.frame = c->hasFrame();
        return c->style()->subControlRect(QStyle::CC_ComboBox, &opcion, QStyle::SC_ComboBoxEditField, c).width() -
               (c->isEditable() ? 4 : 0);
    }
    auto* l = qobject_cast<QLabel*>(w);
    const int sangria = l->indent() > 0 ? l->indent() : 0;
    return l->contentsRect().width() - 2 * l->margin() - sangria;
}

// Texts shown cut: a label or a button whose text is wider than its room, a
// tab, a group's or a grid column's title wider than its room, a tool bar that
// hides buttons behind its extension; with `campos`, a line edit or a combo
// whose value is wider than its box as well.
inline QStringList TextosCortados(QWidget& ventana, bool campos = false)
{
    QStringList fallas;
    for (QWidget* w : ventana.findChildren<QWidget*>()) {
        if (!w->isVisible() || w->width() <= 0)
            continue;
        const QString nombre = QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName();
        QString texto;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() || !l->pixmap().isNull() || Qt::mightBeRichText(l->text()) ||
                (l->parentWidget() && l->parentWidget()->inherits("QStatusBar")))
                continue;
            texto = l->text();
            if (l->textFormat() != Qt::PlainText && l->buddy())
                texto.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // a button showing only its icon has no text to cut
            if (auto* t = qobject_cast<QToolButton*>(w); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly &&
                                                          !t->icon().isNull())
                continue;
            if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w) &&
                !qobject_cast<QToolButton*>(w))
                continue;
            texto = SinMnemonico(b->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            QStyleOptionGroupBox opcion;
            opcion.initFrom(g);
            opcion.text = g->title();
            opcion.subControls = QStyle::SC_GroupBoxLabel | (g->isCheckable() ? QStyle::SC_GroupBoxCheckBox
                                                                               : QStyle::SC_None);
            opcion.textAlignment = g->alignment();
            const QRect etiqueta = g->style()->subControlRect(QStyle::CC_GroupBox, &opcion, QStyle::SC_GroupBoxLabel, g);
            const int ancho = g->fontMetrics().horizontalAdvance(SinMnemonico(g->title()));
            if (etiqueta.left() + ancho > g->width())
                fallas << nombre + QStringLiteral(": título \"%1\" mide %2 desde %3 en %4")
                                       .arg(g->title()).arg(ancho).arg(etiqueta.left()).arg(g->width());
            continue;
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            const int holgura = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i))
                    continue;
                const QRect r = t->tabRect(i);
                const QString titulo = SinMnemonico(t->tabText(i));
                const int ancho = t->fontMetrics().horizontalAdvance(titulo);
                if (!t->rect().contains(r))
                    fallas << nombre + QStringLiteral(": pestaña \"%1\" fuera de la barra").arg(titulo);
                else if (ancho + holgura / 2 > r.width())
                    fallas << nombre + QStringLiteral(": pestaña \"%1\" mide %2 en %3").arg(titulo).arg(ancho).arg(r.width());
            }
            continue;
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && campos) {
            texto = e->displayText();
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && campos) {
            if (c->isEditable())   // its own line edit is looked at
                continue;
            texto = c->currentText();
        } else if (auto* v = qobject_cast<QTableView*>(w)) {
            QHeaderView* h = v->horizontalHeader();
            if (!v->model() || h->isHidden())
                continue;
            const int margen = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < v->model()->columnCount(); ++c) {
                const QString titulo = v->model()->headerData(c, Qt::Horizontal).toString();
                if (h->isSectionHidden(c) || titulo.isEmpty())
                    continue;
                QFont letra = h->font();
                const QVariant propia = v->model()->headerData(c, Qt::Horizontal, Qt::FontRole);
                if (propia.canConvert<QFont>())
                    letra = propia.value<QFont>();
                // the current column's title is drawn in bold
                if (h->highlightSections())
                    letra.setBold(true);
                const int necesita = QFontMetrics(letra).horizontalAdvance(titulo) + margen;
                if (necesita > h->sectionSize(c) + 1)
                    fallas << nombre + QStringLiteral(": título \"%1\" mide %2 en %3")
                                           .arg(titulo).arg(necesita).arg(h->sectionSize(c));
            }
            continue;
        } else if (auto* b = qobject_cast<QToolBar*>(w)) {
            auto* extension = b->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            if (extension && extension->isVisible())
                fallas << nombre + QStringLiteral(" esconde botones tras »");
            continue;
        } else {
            continue;
        }
        // blanks at the end show nothing
        while (!texto.isEmpty() && texto.back().isSpace())
            texto.chop(1);
        if (texto.isEmpty())
            continue;
        const int ancho = w->fontMetrics().horizontalAdvance(texto);
        const int sitio = SitioDeTexto(w);
        if (ancho > sitio + 1)
            fallas << nombre + QStringLiteral(": \"%1\" mide %2 en %3").arg(texto).arg(ancho).arg(sitio);
    }
    return fallas;
}

// Cells of a grid's shown rows whose text is wider than their column (the
// delegate keeps some 3 px each side of it), optionally only the columns
// whose title starts so.
inline QStringList CeldasCortadas(QTableView& vista, const QString& titulos = {})
{
    QStringList fallas;
    QAbstractItemModel* m = vista.model();
    if (!m)
        return fallas;
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString titulo = m->headerData(c, Qt::Horizontal).toString();
        if (vista.isColumnHidden(c) || !titulo.startsWith(titulos))
            continue;
        for (int r = 0; r < m->rowCount(); ++r) {
            const QString texto = m->index(r, c).data().toString();
            const int necesita = vista.fontMetrics().horizontalAdvance(texto) + 6;
            if (necesita > vista.columnWidth(c))
                fallas << QStringLiteral("%1, renglón %2: \"%3\" mide %4 en %5")
                              .arg(titulo).arg(r).arg(texto).arg(necesita).arg(vista.columnWidth(c));
        }
    }
    return fallas;
}

// A window narrower than its own title: the bar shows the title's text in
// bold beside the window's icon and its three buttons, some 24 px each.
inline QStringList TituloCortado(const QWidget& ventana)
{
    if (!ventana.isWindow() || ventana.windowTitle().isEmpty())
        return {};
    QFont letra = QApplication::font();
    letra.setBold(true);
    const int necesita = QFontMetrics(letra).horizontalAdvance(ventana.windowTitle()) + 4 * 24;
    if (ventana.width() >= necesita)
        return {};
    return {QStringLiteral("título \"%1\" pide %2 en una ventana de %3")
                .arg(ventana.windowTitle()).arg(necesita).arg(ventana.width())};
}

// A menu open over the window past the right edge of a screen that wide (the
// window's own width is checked by its caller; where the platform puts it
// is not the program's doing).
inline QStringList MenusFueraDePantalla(int anchoPantalla)
{
    QStringList fallas;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QRect r = w->geometry();
        if (qobject_cast<QMenu*>(w) && w->isVisible() && r.right() >= anchoPantalla)
            fallas << QStringLiteral("menú %1 pasa el borde derecho: %2 a %3 de %4")
                          .arg(w->objectName()).arg(r.left()).arg(r.right() + 1).arg(anchoPantalla);
    }
    return fallas;
}

} // namespace test
