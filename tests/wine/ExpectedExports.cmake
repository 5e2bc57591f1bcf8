# What the interface says each DLL exports: the device library's functions in
# the order of their numbers (1 to 43), the adapter library's eleven (their
# numbers are not fixed), each with the bytes its arguments take on the
# stack of 32-bit x86 (every argument one 4-byte slot). Kept here apart from
# the build's export lists, so that the checks compare the built DLLs with
# the interface rather than with what made them.
set(Orvex_exports
  Orvex_Version:0 Orvex_Check:4 Orvex_SetLPF:8 Orvex_GetLPF:12 Orvex_GetLPF_Frequency:8
  Orvex_GetLPF_Damping:8 Orvex_GetLPF_Parameters:16 Orvex_GetLPF_Alpha:8 Orvex_SetHPF_Tau:8
  Orvex_GetHPF_Tau:8 Orvex_GetHPF_Frequency:4 Orvex_SetAmplification:8
  Orvex_GetAmplification:8 Orvex_SetPolarity:8 Orvex_GetPolarity:8 Orvex_SetOffset:8
  Orvex_GetOffset:8 Orvex_SetOffsetRange:4 Orvex_GetOffsetRange:4 Orvex_SetFLT:8
  Orvex_GetFLT:12 Orvex_GetFLT_Frequency:8 Orvex_GetFLT_Damping:8 Orvex_GetFLT_Parameters:16
  Orvex_GetFLT_Alpha:8 Orvex_SetAmplitude:8 Orvex_GetAmplitude:8 Orvex_GetMeasAmplit:8
  Orvex_SetOperMode:8 Orvex_GetOperMode:8 Orvex_FW_Ver:4 Orvex_FW_Date:4 Orvex_Prod_ID:4
  Orvex_Prod_No:4 Orvex_Get5V:4 Orvex_Get3V:4 Orvex_GetTemp:4 Orvex_GetClkCPU:4
  Orvex_GetClkPer:4 Orvex_GetClkADC:4 Orvex_GetClkDAC:4 Orvex_GetClkFilt:4 Orvex_GetUptime:4)
set(Orvex_numbered ON)
set(Tarvish_exports
  Tarvish_Version:0 Tarvish_Open:0 Tarvish_Flush_LPT:0 Tarvish_GetSlot:12 Tarvish_SetSlot:12
  Tarvish_ErrorMessage:0 Tarvish_IO_ErrorMessage:0 Tarvish_Check:8 Tarvish_Send:16
  Tarvish_Receive:16 Tarvish_ReceiveString:16)
set(Tarvish_numbered OFF)

if(NOT DEFINED ${TABLE}_exports)
  message(FATAL_ERROR "no table ${TABLE}")
endif()
# ${TABLE}_names: the names alone, in order.
set(${TABLE}_names ${${TABLE}_exports})
list(TRANSFORM ${TABLE}_names REPLACE ":[0-9]+$" "")
