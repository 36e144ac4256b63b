#pragma once
// Everything the user chose that a conversion task is built from: the settings boxes,
// the volume, the overwrite option and where outputs go.

#include <string>

#include "profiles/settings/SettingsModel.h"
#include "profiles/tables/VolumeTable.h"

struct ConversionSettings {
  SettingsModel model;
  int VolumeValue = VolumeAt(kInitialVolumePosition).value;
  bool OverwriteExisting = false;  // the options dialog's "Overwrite" check box
  std::string OutputFolder;        // the output folder's text as shown
  // The folder outputs go to unless the user chose another (the user's videos folder);
  // made at Start when missing.
  std::string DefaultOutputFolder;
  bool SaveNextToSource = false;  // each output goes into its input's folder instead
  // When set, outputs mirror their input's folders below this folder under the output
  // folder ("ROOT/a/b.avi" goes to "OUT/a/b.mp4"); empty: all go into the output folder.
  std::string KeepTreeRoot;
  int FilesAtOnce = 0;           // "Files converted at once"; 0: automatic
  bool KeepDatesAndTags = true;  // outputs keep their source's tags and date
  // A stopped conversion's file is kept as "NAME (stopped at M:SS).EXT"; else removed.
  bool KeepStoppedPart = false;
};
