#pragma once

class ManifestList;

// Opens the shipping of the list's selected manifest: creates the detail
// screen, shows it modally through the seam and releases it when it closes
// (also when it ends with an error). What the list calls as its
// openShippingDetail.
void openShippingDetail(ManifestList& list);
