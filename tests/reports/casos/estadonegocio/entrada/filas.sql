-- March 2024 at branch 001; figures by hand:
-- II 46 (ARTA: its last line before March, the sale of the 29th leaving 8 at 5; VASO never moved, 2 at 3)
-- VB 70, DC -20, VN 50; CB 100, DP -20; C 17 (10 - 5 + 12), CS 12
-- AE 7, AS -3, TE 11, TS -4; final 46 + 100 - 17 + 12 + 7 - 3 - 20 + 11 - 4 = 132
-- receivables of all dates: charges 115, payments -15, rebates -15, receivable 85
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'N', costos_con_impuesto_incluido = 'N';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('E01','COMPRA','M','E','S');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('D01','DEVOLUCION PROVEEDOR','M','S','S');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('AE','AJUSTE ENTRADA','M','E','N');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('AS','AJUSTE SALIDA','M','S','N');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('TE','TRASPASO ENTRADA','M','E','E');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('TS','TRASPASO SALIDA','M','S','E');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('010','VENTA','V','S','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,tiene_componentes,activo,cod_subcate1) values ('ARTA','ARTICULO A','S','N','S','');
-- the service's mark left blank, as the seed leaves it: no kit
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,tiene_componentes,activo,cod_subcate1) values ('SERV','SERVICIO','N','','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,tiene_componentes,activo,cod_subcate1) values ('VASO','VASO','S','N','S','');
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','001',8,1,6,20);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('SERV','','','001',0,1,12,30);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('VASO','','','001',2,1,3,5);
-- February: the opening stock
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (1,'001','E01','M','2024-02-20 09:00:00','2024-02-20 09:00:00',-50);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,es_un_componente) values (1,'001',1,'ARTA','ARTA','','',10,10,5,5,'N');
-- March: purchases, a return to the supplier, adjustments and transfers
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (2,'001','E01','M','2024-03-05 09:00:00','2024-03-05 09:00:00',-100);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (3,'001','D01','M','2024-03-06 09:00:00','2024-03-06 09:00:00',20);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (4,'001','AE','M','2024-03-07 09:00:00','2024-03-07 09:00:00',-7);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (5,'001','AS','M','2024-03-08 09:00:00','2024-03-08 09:00:00',3);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (6,'001','TE','M','2024-03-09 09:00:00','2024-03-09 09:00:00',-11);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (7,'001','TS','M','2024-03-10 09:00:00','2024-03-10 09:00:00',4);
-- a sale moved in February whose cut is in March counts
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (20,'001','010','V','2024-02-29 23:00:00','2024-03-01 08:00:00',40);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,total_neto,existencia_articulo,costo_promedio,costo_ultima_entrada,es_un_componente) values (20,'001',1,'ARTA','ARTA','','',-2,40,8,5,5,'N');
-- a customer's return, and a service sold
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (21,'001','010','T','2024-03-15 10:00:00','2024-03-15 10:00:00',-20);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,total_neto,existencia_articulo,costo_promedio,costo_ultima_entrada,es_un_componente) values (21,'001',1,'ARTA','ARTA','','',1,-20,9,5,5,'N');
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (22,'001','010','V','2024-03-16 10:00:00','2024-03-16 10:00:00',30);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,total_neto,existencia_articulo,costo_promedio,costo_ultima_entrada,es_un_componente) values (22,'001',1,'SERV','SERV','','',-1,30,0,12,12,'N');
-- receivables: a charge of 2023 and its payment, a cancelled charge
insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus) values ('001',1,'001',1,'A');
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,importe_opera) values ('001',1,'001',1,'2023-01-10 10:00:00',100);
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,importe_opera) values ('001',1,'001',1,'2024-03-12 10:00:00',-30);
insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus) values ('001',1,'001',2,'L');
insert into clientes_cobrar_detalle (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera,importe_opera) values ('001',1,'001',2,'2024-03-13 10:00:00',15);
