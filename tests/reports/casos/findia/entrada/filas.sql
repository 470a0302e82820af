update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into fun_usuarios (clave_usuario,nombre) values ('C1','CAJERA UNO');
insert into fun_usuarios (clave_usuario,nombre) values ('C2','CAJERO DOS');
-- two types with one description: one line
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA MOSTRADOR','V');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V02','VENTA MOSTRADOR','V');
insert into cortes_resumen (sucursal,fecha_hora_corte,cajero_corte,folio_corte,estatus_corte,caja_corte) values ('001','2024-03-01 21:00:00','C1',1,'C',1);
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-01 21:00:00','C1',1,10,'2024-03-01 10:00:00','EFE',100,100,'V01');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-01 21:00:00','C1',1,11,'2024-03-01 11:00:00','BAN',200,200,'V02');
-- a return: negative count and amount
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-01 21:00:00','C1',1,12,'2024-03-01 12:00:00','EFE',-40,-40,'020');
-- a pickup
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-01 21:00:00','C1',1,13,'2024-03-01 15:30:00','EFE',0,500,'REC');
insert into cortes_resumen (sucursal,fecha_hora_corte,cajero_corte,folio_corte,estatus_corte,caja_corte) values ('001','2024-03-02 21:00:00','C1',2,'C',1);
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-02 21:00:00','C1',2,20,'2024-03-02 10:00:00','EFE',100,100,'V01');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-02 21:00:00','C1',2,21,'2024-03-02 11:00:00','BAN',200,200,'V02');
-- a return: negative count and amount
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-02 21:00:00','C1',2,22,'2024-03-02 12:00:00','EFE',-40,-40,'020');
-- a pickup
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-02 21:00:00','C1',2,23,'2024-03-02 15:30:00','EFE',0,500,'REC');
insert into cortes_resumen (sucursal,fecha_hora_corte,cajero_corte,folio_corte,estatus_corte,caja_corte) values ('001','2024-03-03 21:00:00','C1',3,'C',1);
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-03 21:00:00','C1',3,30,'2024-03-03 10:00:00','EFE',100,100,'V01');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-03 21:00:00','C1',3,31,'2024-03-03 11:00:00','BAN',200,200,'V02');
-- a return: negative count and amount
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-03 21:00:00','C1',3,32,'2024-03-03 12:00:00','EFE',-40,-40,'020');
-- a pickup
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-03 21:00:00','C1',3,33,'2024-03-03 15:30:00','EFE',0,500,'REC');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-02 21:00:00','C1',2,99,'2024-03-02 16:45:00','BAN',0,250.5,'REC');
-- midnight at the start of the day after the final date (the 3rd)
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,sigla_pago,importe_venta,importe_pago_pesos,cod_movimiento) values ('001','2024-03-03 21:00:00','C1',3,98,'2024-03-04 00:00:00','EFE',0,999,'REC');
insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos,imp_por_entregar_dolares,imp_entregado_dolares) values ('001','2024-03-01 21:00:00','C1',1,'EFE',1000,1000,0,0);
insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos,imp_por_entregar_dolares,imp_entregado_dolares) values ('001','2024-03-01 23:00:00','C1',3,'BAN',500,480,0,0);
insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos,imp_por_entregar_dolares,imp_entregado_dolares) values ('001','2024-03-02 21:00:00','C1',2,'EFE',1200,1250.5,10,12);
insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos,imp_por_entregar_dolares,imp_entregado_dolares) values ('001','2024-03-02 22:00:00','C2',1,'EFE',800,790,0,0);
insert into cortes_entregas (sucursal,fecha_hora_corte,cajero_corte,folio_corte,sigla_pago,imp_por_entregar_pesos,imp_entregado_pesos,imp_por_entregar_dolares,imp_entregado_dolares) values ('001','2024-03-03 22:00:00','C2',2,'EFE',12345.6,12345.6,0,0);
