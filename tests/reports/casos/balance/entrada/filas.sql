-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('100','ENTRADA COMPRA','M','E','S');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('010','VENTA MOSTRADOR','V','S','N');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('050','AJUSTE SIN EXISTENCIA','M','N','N');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('020','DEVOLUCION','T','E','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('ARTA','ARTICULO A','S','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('ARTB','ARTICULO B','S','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('ARTC','ARTICULO C','S','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('ARTD','ARTICULO D','S','S','');
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','001',26,1,5,20);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','002',5,1,5,20);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTB','','','001',8,1,10,30);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTC','','','001',6,1,2,9);
-- ARTA: 20 before the period; an entry of 10, then an exit of 4 leaving 26; 5 entered in 002
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (1,'001','100','M','2024-03-05 09:00:00','2024-03-05 09:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (1,'001',1,'ARTA','ARTA',10,30,5,5);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (2,'001','010','V','2024-03-06 10:00:00','2024-03-06 10:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (2,'001',1,'ARTA','ARTA',-4,26,5,5);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (1,'002','100','M','2024-03-07 09:00:00','2024-03-07 09:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (1,'002',1,'ARTA','ARTA',5,5,5,5);
-- ARTB: an exit costing 50, then an entry costing 30 at the same instant
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (3,'001','010','V','2024-03-08 12:00:00','2024-03-08 12:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (3,'001',1,'ARTB','ARTB',-5,5,10,10);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (4,'001','100','M','2024-03-08 12:00:00','2024-03-08 12:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (4,'001',1,'ARTB','ARTB',3,8,10,10);
-- ARTC: a sale of 1, then an adjustment of type N that moved no stock
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (5,'001','010','V','2024-03-10 10:00:00','2024-03-10 10:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (5,'001',1,'ARTC','ARTC',-1,6,2,2);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (6,'001','050','M','2024-03-11 10:00:00','2024-03-11 10:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (6,'001',1,'ARTC','ARTC',2,6,2,2);
-- ARTD: 40 sold from none at 48: its net and its net cost side by side, a cost past 1,000
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTD','','','001',-40,1,48,60);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (9,'001','010','V','2024-03-08 13:00:00','2024-03-08 13:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (9,'001',1,'ARTD','ARTD',-40,-40,48,48);
-- a return (a type outside the grid) and a line at midnight after the period: neither counts
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (7,'001','020','T','2024-03-12 10:00:00','2024-03-12 10:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (7,'001',1,'ARTC','ARTC',1,7,2,2);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (8,'001','010','V','2024-04-01 00:00:00','2024-04-01 00:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada) values (8,'001',1,'ARTC','ARTC',-1,6,2,2);
