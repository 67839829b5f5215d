#pragma once

// Structural engineering units: values shown in the gravitational (kgf-based) system or in SI.
// The library holds values in base units: force kgf, length mm, angle degree (so a stress is in
// kgf/mm², a moment in kgf·mm). Unit names are compared byte for byte; "도" is the degree.

#include <string>

constexpr int UNIT_SYSTEM_GRAVITATIONAL = 0;
constexpr int UNIT_SYSTEM_SI = 1;

// With convert off: name unchanged. With it on: the SI name for a gravitational name, the empty
// text for any other name. stressMode picks the SI name of "kgf/cm²": 0 MPa, 1 N/mm², 2 kN/m².
std::string SIUnitName(const std::string& name, bool convert, int stressMode);

// A value held in base units, shown in the named unit of the given system (spaces in the name are
// ignored). Unknown names and systems give the value unchanged.
double FromBaseUnits(double value, const std::string& unitName, int unitSystem);

// Converts value from one unit to another (spaces in the names are ignored). Force-related factors
// are powers of factorBase (10 for a gravity of 10 m/s²). An unknown pair gives the value
// unchanged.
double ConvertUnit(double value, const std::string& from, const std::string& to, double factorBase);

// Elastic modulus of concrete in kgf/cm² from the strength fck (kgf/cm²) and the unit weight w
// (tf/m³), by the SI-based edition of the design code or by the older one.
double ConcreteElasticModulus(double fck, double unitWeight, bool siEdition);

// The fixed stepwise table for the nearest whole number of v (0 to 50); 0 outside it.
double StepTable(double v);
