#pragma once
// The reader of files into an editor lives with the document it serves
// (shell/ncdoc/file_loading.h); this name stays for the compare window's
// reading of files beside the documents.
#include "shell/ncdoc/file_loading.h"
