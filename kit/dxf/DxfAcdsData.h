#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

class DxfReaderContext;

// The ACDSDATA section of DXF files from 2013 on: the ACIS models (SAB) of their solids, regions
// and bodies, kept apart from the entities, by the entity's handle.
std::unordered_map<std::uint64_t, std::string> dxfReadAcdsData(DxfReaderContext& ctx);

// Gives each solid, region and body read without its model the one the section holds, and names
// those the section lacks in the read warnings.
void dxfPlaceAcdsModels(DxfReaderContext& ctx, std::unordered_map<std::uint64_t, std::string>& models);
