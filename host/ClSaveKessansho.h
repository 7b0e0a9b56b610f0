// hostcore: the stored financial-statement settings of the selected data set.
#pragma once

#include "host/DataSetAttachment.h"

class ClSaveBase : public fsx::host::DataSetAttachment {};

enum _SaveKessanshoDataType02_DataKind : int {
    _SaveKessanshoDataType02_DataKind_Switch = 0,
    _SaveKessanshoDataType02_DataKind_Settings = 100,
    _SaveKessanshoDataType02_DataKind_Notes = 1000,
};

class ClSaveKessansho : public ClSaveBase {
  public:
    ClSaveKessansho() = default;
    ~ClSaveKessansho() override = default;
    // 0: *buffer is a NUL-terminated text block from the task allocator, now the caller's
    // (released with CoTaskMemFree), and *size its size.
    long GetDataType02(_SaveKessanshoDataType02_DataKind kind, unsigned char** buffer, long* size);
};
