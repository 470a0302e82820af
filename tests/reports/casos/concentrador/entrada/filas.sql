update generales set sucursal_matriz = '001', numero_sucursal = '001';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into concentrador_estatus (fecha_hora,tabla,proceso,estatus,sucursal_origen,sucursal_destino,observaciones,sucursal_opera) values ('2024-03-04 08:00:00','ARTICULOS','E','P','001','002','enviado','001');
insert into concentrador_estatus (fecha_hora,tabla,proceso,estatus,sucursal_origen,sucursal_destino,observaciones,sucursal_opera) values ('2024-03-05 23:59:59','CLIENTES','X','N','003','001','sin archivo','002');
insert into concentrador_estatus (fecha_hora,tabla,proceso,estatus,sucursal_origen,sucursal_destino,observaciones,sucursal_opera) values ('2024-03-06 00:00:00','CLIENTES','R','P','003','001','despues del periodo','002');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into sucursales (id_sucursal,nombre) values ('003','SUR');
insert into concentrador_estatus (fecha_hora,tabla,proceso,estatus,sucursal_origen,sucursal_destino,observaciones,sucursal_opera) values ('2024-03-05 10:00:00','VENTAS','E','P','004','001','origen fuera del rango','001');
