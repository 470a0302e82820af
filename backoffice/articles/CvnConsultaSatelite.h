#pragma once
// A query over one satellite table of the article whose every written row
// (insert, change, delete) goes in one transaction with what must be
// written with it (the audit row, the head-office change log): the row and
// its traces stand or fall together, and the traces name a row that was
// really written.
#include <QChar>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "platform/data/Query.h"

class TConsultaSatelite : public data::Query {
public:
    using data::Query::Query;

    // After the row was written, inside the transaction: 'A' inserted, 'M'
    // changed, 'B' deleted, with the row's values (a deleted row's last
    // ones). False with an error text rolls the row back.
    std::function<bool(QChar operacion, const QVariantMap& renglon, QString& error)> AlEscribir;

protected:
    bool ApplyInsert(std::vector<QVariant>& values) override;
    bool ApplyUpdate(const std::vector<QVariant>& original, std::vector<QVariant>& values) override;
    bool ApplyDelete(const std::vector<QVariant>& original) override;

private:
    template <class Escribe>
    bool EnTransaccion(QChar operacion, const std::vector<QVariant>& valores, Escribe escribe);
    QVariantMap Renglon(const std::vector<QVariant>& valores) const;
};
