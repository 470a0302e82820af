#pragma once
// What the customer reports put on their parameter page besides the frame:
// the customer-number range with its "Todos" box (F2 in an edit searches a
// customer), radio groups and check boxes found again by object name.
#include <QString>
#include <QtGlobal>
#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class TfrmRepBase;
class TGrupoRadio;

namespace reportes {

// Group box `titulo` with cbxTodoCliente (`todos`, ticked), edtCteIni and
// edtCteFin: disabled and emptied while "Todos" is ticked.
void AgregaRangoClientes(TfrmRepBase& f, QBoxLayout& capa, const QString& titulo,
                         const QString& todos, bool conBusqueda);
bool TodosClientes(const TfrmRepBase& f);
// First word of edtCteIni / edtCteFin.
QString ClienteInicial(const TfrmRepBase& f);
QString ClienteFinal(const TfrmRepBase& f);
// Those words as the customer numbers a person typed ("1,250" is 1250); 0
// when a word is none.
qint64 NumeroClienteInicial(const TfrmRepBase& f);
qint64 NumeroClienteFinal(const TfrmRepBase& f);
// Both ends as whole customer numbers, when the range is asked and both
// edits have a word; a word that is not one shows "Número de cliente
// inválido: " + word and gives false (nothing runs).
bool RangoClientesValido(const TfrmRepBase& f);
// True when the range applies: "Todos" unticked and both edits have a word.
bool FiltraClientes(const TfrmRepBase& f);

TGrupoRadio* AgregaOpciones(QBoxLayout& capa, const QString& nombre, const QString& titulo,
                            const QStringList& items, int indice);
int Opcion(const TfrmRepBase& f, const QString& nombre);
QCheckBox* AgregaCasilla(QBoxLayout& capa, const QString& nombre, const QString& texto,
                         bool marcada);
bool Marcada(const TfrmRepBase& f, const QString& nombre);

} // namespace reportes
