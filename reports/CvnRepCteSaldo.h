#pragma once
// "Reporte de saldos": the customers' receivables, per document movement or
// per customer, and under customer profile 059 their ageing in five
// buckets of N days, per document or per customer (through this till's work
// table tmp_saldos_<till>).
#include "platform/data/Connection.h"
#include "core/reporting/CvnTablaReporte.h"

const reportes::TTablaReporte& TablaCteSaldo();

// The ageing statement of one kind: one row per open document (a document
// with several charge rows counts once), the buckets as :n, :n2 and :n3;
// conDocumento adds the ticket and invoice of the document.
QString SentenciaAntiguedad(data::Kind kind, bool conDocumento);
