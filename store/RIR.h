#pragma once

// The item store: TItemStore and everything its users need.

#include "store/FileFormat.h"
#include "store/ItemStore.h"
#include "store/KeyFilter.h"
#include "store/StoreEditor.h"
#include "store/StoreErrors.h"
#include "store/StoreFileName.h"
#include "store/StoreKeys.h"
#include "store/StoreReader.h"
