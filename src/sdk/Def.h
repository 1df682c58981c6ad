// The numbered codes shared with the host.
#pragma once

#include <cstdint>

// Parameter flags of HandleParam.
enum : int32_t {
    PF_SetValue = 0x01,
    PF_GetValue = 0x02,
    PF_ShowHint = 0x04,
    PF_SetControl = 0x10,
    PF_FromFullRange = 0x20,
    PF_NoControllerOut = 0x800,
};

// Host messages (host entry 0).
enum : int32_t {
    HM_ParamMenuChoice = 0,
    HM_ParamMenuEntry = 18,
    HM_QueryText = 29,
};

// Plugin commands (entry 1).
enum : int32_t {
    CMD_ShowEditor = 0,
};

// Name sections (entry 4).
enum : int32_t {
    NS_Param = 0,
    NS_DisplayName = 7,
};

// Menu-entry flags of TParamMenuEntry.
enum : int32_t {
    MEF_Disabled = 1,
    MEF_Checked = 2,
};
