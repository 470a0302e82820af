-- The demo's operations: what the till's and the back office's windows need
-- beyond the installer's seed rows.
-- * The invoices (012, 070, 071) print with the demo's text format
--   FACTURA_GRAFICA.fdi, which scripts/demo puts into the scripts folder;
--   the back office's format editor opens and saves that same file.
-- * ABON: customer credit payments, chosen in the till's operation
--   selector; the customer is asked at its start.
-- * 080: supplier orders, the operation the purchase plan registers.
-- * PTS: a tender that pays with the customer's loyalty points (one point
--   pays one peso); customer 1 holds a card with 234 points to try it.
-- Run once on a newly created demo database.
UPDATE movimientos_tipos SET formato_impresion = 'FACTURA_GRAFICA.FDI'
  WHERE codigo_movimiento IN ('012', '070', '071');
INSERT INTO movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim, afecta_costos,
                               pide_provedor, pedir_cliente, pide_vendedor, imprime_logo_empresa, ticket_o_factura,
                               formato_impresion, puerto_impresion_factura)
  SELECT 'ABON', 'ABONO DE CLIENTES', 'B', 'S', 'N', 'N', 'E', 'N', 'N', 'T', '', 'T'
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM movimientos_tipos WHERE codigo_movimiento = 'ABON');
INSERT INTO movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim, afecta_costos,
                               pide_provedor, pedir_cliente, imprime_logo_empresa, ticket_o_factura,
                               formato_impresion, puerto_impresion_factura)
  SELECT '080', 'PEDIDOS A PROVEEDOR', 'M', 'E', 'A', 'S', 'N', 'N', '', '', ''
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM movimientos_tipos WHERE codigo_movimiento = '080');
-- the company row is written by the first program that starts: a point
-- pays one peso from then on
UPDATE generales SET pesos_x_puntos = '1' WHERE TRIM(pesos_x_puntos) = '';
CREATE TRIGGER demo_pesos_x_puntos BEFORE INSERT ON generales FOR EACH ROW
  SET NEW.pesos_x_puntos = IF(TRIM(NEW.pesos_x_puntos) = '', '1', NEW.pesos_x_puntos);
INSERT INTO pagos (cod_pago, descripcion, orden_despliegue, puede_dar_cambio, es_documento, pide_imp_docto_corte,
                   es_tarjeta_credito, tipo_cambio, tipo_pago, limite_pago, puntos_otorga, redime_puntos)
  SELECT 'PTS', 'PUNTOS', 3, 'N', 'N', 'S', 'N', 1, 'N', 50000, '-1', 'S'
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM pagos WHERE cod_pago = 'PTS');
UPDATE pagos SET cuenta_poliza = '2102' WHERE cod_pago = 'PTS';
INSERT INTO clientes (numero_cliente, sucursal, nombre, status, tarjeta_cf, status_tarjeta_cf, puntos_acumulados,
                      puntos_utilizados)
  SELECT 1, '001', 'CLIENTE FRECUENTE', 'A', '9000001', 'A', 234, 0
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM clientes WHERE numero_cliente = 1 AND sucursal = '001');
