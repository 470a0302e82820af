#include "backoffice/catalogs/CvnAsignaFunciones.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "core/datamodule/CvnDMComun.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {
constexpr int kUltimaFuncion = 672;

int NumeroDe(const QListWidgetItem* item) { return item->text().left(3).toInt(); }
} // namespace

QString TextoFuncion(int funcion, const QString& descripcion)
{
    return QStringLiteral("%1  %2").arg(funcion, 3, 10, QLatin1Char('0')).arg(descripcion.trimmed());
}

TfrmAsignaFunciones::TfrmAsignaFunciones(QWidget* parent) : QDialog(parent)
{
    setObjectName("frmAsignaFunciones");
    auto lista = [this](const char* nombre, bool ordenada) {
        auto* l = new QListWidget(this);
        l->setObjectName(nombre);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setSortingEnabled(ordenada);
        return l;
    };
    ListaFuncionesPermite = lista("ListaFuncionesPermite", true);
    ListaFuncionesOtorga = lista("ListaFuncionesOtorga", true);
    ListaFuncionesDisponibles = lista("ListaFuncionesDisponibles", false);
    lblFunciones = new QLabel(this);
    lblFunciones->setObjectName("lblFunciones");
    lblDisponibles = new QLabel(this);
    lblDisponibles->setObjectName("lblDisponibles");
    auto boton = [this](const char* nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setAutoDefault(false);
        return b;
    };
    IncludeBtn = boton("IncludeBtn", ">");
    IncAllBtn = boton("IncAllBtn", ">>");
    ExcludeBtn = boton("ExcludeBtn", "<");
    ExcAllBtn = boton("ExcAllBtn", "<<");
    OkBtn = boton("OkBtn", "Enter - Aceptar");
    OkBtn->setToolTip("Selecciona el registro marcado");
    CancelBtn = boton("CancelBtn", "Esc - Regresar");
    CancelBtn->setToolTip(QStringLiteral("Regresa al catálogo sin seleccionar algún registro"));
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(ExcAllBtn, &QPushButton::clicked, this, [this] { ExcAllBtnClick(); });
    connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* rejilla = new QGridLayout(this);
    rejilla->addWidget(lblFunciones, 0, 0);
    rejilla->addWidget(lblDisponibles, 0, 2);
    auto* pila = new QVBoxLayout;
    pila->addWidget(ListaFuncionesPermite);
    pila->addWidget(ListaFuncionesOtorga);
    rejilla->addLayout(pila, 1, 0);
    auto* botones = new QVBoxLayout;
    botones->addStretch();
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExcAllBtn})
        botones->addWidget(b);
    botones->addStretch();
    rejilla->addLayout(botones, 1, 1);
    rejilla->addWidget(ListaFuncionesDisponibles, 1, 2);
    auto* pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(OkBtn);
    pie->addWidget(CancelBtn);
    rejilla->addLayout(pie, 2, 0, 1, 3);
    resize(760, 460);
}

QListWidget* TfrmAsignaFunciones::ListaActual() const
{
    return TipoLista == Tipo::Ejecuta ? ListaFuncionesPermite : ListaFuncionesOtorga;
}

QList<int> TfrmAsignaFunciones::Numeros(const QListWidget& lista)
{
    QList<int> r;
    for (int i = 0; i < lista.count(); ++i)
        r << NumeroDe(lista.item(i));
    return r;
}

void TfrmAsignaFunciones::LimpiaListas()
{
    ListaFuncionesPermite->clear();
    ListaFuncionesOtorga->clear();
    ListaFuncionesDisponibles->clear();
}

// The functions whose deciding row has columna 'S': the user's own row, or
// his group's for a function he has no row for (the rights check's rule).
void TfrmAsignaFunciones::Llena(QListWidget& lista, const QString& usuario, const QString& grupo,
                                const QString& columna)
{
    QString sql = QStringLiteral("SELECT fd.funcion, ff.descripcion FROM fun_derechos fd"
                                 " INNER JOIN fun_funciones ff ON fd.funcion = ff.id_funcion WHERE ");
    if (usuario.isEmpty()) {
        sql += "fd.grupo_usuario = " + data::Quote("G") + " AND fd.clave = " + data::Quote(grupo);
    } else {
        sql += "((fd.grupo_usuario = " + data::Quote("U") + " AND fd.clave = " + data::Quote(usuario) +
               ") OR (fd.grupo_usuario = " + data::Quote("G") + " AND fd.clave = " + data::Quote(grupo) +
               " AND NOT EXISTS (SELECT fu.funcion FROM fun_derechos fu WHERE fu.grupo_usuario = " +
               data::Quote("U") + " AND fu.clave = " + data::Quote(usuario) + " AND fu.funcion = fd.funcion)))";
    }
    sql += " AND fd." + columna + " = " + data::Quote("S") + " ORDER BY fd.funcion";
    data::Query q(DMComun->Conexion0());
    QString error;
    if (!DMComun->AbreConsulta(true, true, q, sql, error))
        return;
    for (q.First(); !q.Eof(); q.Next())
        lista.addItem(TextoFuncion(q.FieldByName("funcion").AsInteger(), q.FieldByName("descripcion").AsString()));
}

void TfrmAsignaFunciones::CargaFunciones()
{
    QListWidget* lista = ListaActual();
    lista->clear();
    ListaFuncionesDisponibles->clear();
    const QString columna = TipoLista == Tipo::Ejecuta ? QStringLiteral("permite") : QStringLiteral("otorga");
    Llena(*lista, SinDerechosPropios ? QString() : Usuario.trimmed(), Grupo.trimmed(), columna);
    otorgables_.clear();
    if (!Editable)
        return;
    // what the current user may hand out and the holder does not hold yet
    QListWidget otorga;
    Llena(otorga, gUsuario.trimmed(), gGrupoUsuario.trimmed(), QStringLiteral("otorga"));
    const QList<int> tiene = Numeros(*lista);
    for (int i = 0; i < otorga.count(); ++i) {
        const int n = NumeroDe(otorga.item(i));
        otorgables_.insert(n);
        if (!tiene.contains(n))
            ListaFuncionesDisponibles->addItem(otorga.item(i)->text());
    }
}

void TfrmAsignaFunciones::CargaAmbas()
{
    const Tipo tipo = TipoLista;
    const bool editable = Editable;
    Editable = false;
    TipoLista = Tipo::Ejecuta;
    CargaFunciones();
    TipoLista = Tipo::Otorga;
    CargaFunciones();
    TipoLista = tipo;
    Editable = editable;
}

void TfrmAsignaFunciones::Muestra()
{
    setWindowTitle(QString(Editable ? "Edición de " : "Consulta de ") +
                   (Usuario.isEmpty() ? "Grupo de Usuarios " + Grupo : "Usuario " + Usuario));
    const bool ejecuta = TipoLista == Tipo::Ejecuta;
    lblFunciones->setText(ejecuta ? "Funciones que puede ejecutar" : "Funciones que puede otorgar");
    lblDisponibles->setText(ejecuta ? QStringLiteral("Funciones que se podrían ejecutar")
                                    : QStringLiteral("Funciones que se podrían otorgar"));
    ListaFuncionesPermite->setVisible(ejecuta);
    ListaFuncionesOtorga->setVisible(!ejecuta);
    CargaFunciones();
    for (QWidget* w : {static_cast<QWidget*>(IncludeBtn), static_cast<QWidget*>(IncAllBtn),
                       static_cast<QWidget*>(ExcludeBtn), static_cast<QWidget*>(ExcAllBtn),
                       static_cast<QWidget*>(OkBtn), static_cast<QWidget*>(ListaFuncionesDisponibles)})
        w->setEnabled(Editable);
    lblDisponibles->setVisible(Editable);
    if (Editable)
        SetButtons();
}

void TfrmAsignaFunciones::showEvent(QShowEvent* event)
{
    Muestra();
    QDialog::showEvent(event);
}

void TfrmAsignaFunciones::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (OkBtn->isEnabled())
            accept();
        else
            reject();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmAsignaFunciones::MoveSelected(QListWidget& origen, QListWidget& destino, bool todos)
{
    if (!Editable)
        return;
    int primera = -1;
    for (int i = 0; i < origen.count(); ++i)
        if (origen.item(i)->isSelected()) {
            primera = i;
            break;
        }
    // only what the current user may grant moves, either way
    for (int i = origen.count() - 1; i >= 0; --i) {
        QListWidgetItem* item = origen.item(i);
        if ((todos || item->isSelected()) && otorgables_.contains(NumeroDe(item)))
            destino.addItem(origen.takeItem(i)->text());
    }
    origen.setFocus();
    origen.clearSelection();
    if (origen.count() > 0) {
        const int fila = qBound(0, primera < 0 ? 0 : primera, origen.count() - 1);
        origen.setCurrentRow(fila);
        origen.item(fila)->setSelected(true);
    }
    SetButtons();
}

void TfrmAsignaFunciones::SetButtons()
{
    const bool izquierda = ListaActual()->count() > 0;
    const bool derecha = ListaFuncionesDisponibles->count() > 0;
    IncludeBtn->setEnabled(Editable && izquierda);
    IncAllBtn->setEnabled(Editable && izquierda);
    ExcludeBtn->setEnabled(Editable && derecha);
    ExcAllBtn->setEnabled(Editable && derecha);
}

void TfrmAsignaFunciones::IncludeBtnClick() { MoveSelected(*ListaActual(), *ListaFuncionesDisponibles, false); }
void TfrmAsignaFunciones::IncAllBtnClick() { MoveSelected(*ListaActual(), *ListaFuncionesDisponibles, true); }
void TfrmAsignaFunciones::ExcludeBtnClick() { MoveSelected(*ListaFuncionesDisponibles, *ListaActual(), false); }
void TfrmAsignaFunciones::ExcAllBtnClick() { MoveSelected(*ListaFuncionesDisponibles, *ListaActual(), true); }

bool TfrmAsignaFunciones::GuardaDerechos(const QString& clave, const QString& tipo, const QString& grupo,
                                         QString* error)
{
    data::Connection* conexion = DMComun ? DMComun->Conexion0() : nullptr;
    if (!conexion)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool propia = !conexion->InTransaction();
    QString texto;
    bool ok = !propia || conexion->BeginTrans();
    if (!ok)
        texto = conexion->LastError();

    auto ejecuta = [&](const QString& sql) {
        if (!ok)
            return;
        ok = DMComun->EjecutaSQL(false, true, sql, texto);
    };
    ejecuta("DELETE FROM fun_derechos  WHERE grupo_usuario = " + data::Quote(tipo) +
            " AND clave = " + data::Quote(clave));

    struct Par {
        bool permite = false, otorga = false;
    };
    std::map<int, Par> pares;
    for (int n : Numeros(*ListaFuncionesPermite))
        if (n >= 0 && n <= kUltimaFuncion)
            pares[n].permite = true;
    for (int n : Numeros(*ListaFuncionesOtorga))
        if (n >= 0 && n <= kUltimaFuncion)
            pares[n].otorga = true;

    // the group's rows, for a user of a group
    std::map<int, Par> delGrupo;
    const bool conGrupo = tipo == QLatin1String("U") && !grupo.trimmed().isEmpty();
    if (ok && conGrupo) {
        data::Query q(conexion);
        ok = DMComun->AbreConsulta(false, true, q,
                                   "SELECT funcion, permite, otorga FROM fun_derechos WHERE grupo_usuario = " +
                                       data::Quote("G") + " AND clave = " + data::Quote(grupo.trimmed()),
                                   texto);
        for (q.First(); ok && !q.Eof(); q.Next())
            delGrupo[q.FieldByName("funcion").AsInteger()] = {
                q.FieldByName("permite").AsString().trimmed() == QLatin1String("S"),
                q.FieldByName("otorga").AsString().trimmed() == QLatin1String("S")};
    }
    for (const auto& [funcion, par] : pares) {
        if (!ok)
            break;
        if (conGrupo) {
            const auto g = delGrupo.find(funcion);
            if (g != delGrupo.end() && !(par.permite && g->second.permite) && !(par.otorga && g->second.otorga))
                continue;
        }
        ejecuta("INSERT INTO fun_derechos VALUES (" + data::Quote(tipo) + "," + data::Quote(clave) + "," +
                QString::number(funcion) + "," + data::Quote(par.permite ? "S" : "N") + "," +
                data::Quote(par.otorga ? "S" : "N") + ")");
    }
    if (propia) {
        if (ok && !conexion->CommitTrans()) {
            ok = false;
            texto = conexion->LastError();
        }
        if (!ok)
            conexion->RollbackTrans();
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        if (error)
            *error = texto;
        else
            ui::Message(texto, {}, ui::Icon::Error);
    }
    return ok;
}
