// A front-face material as the drawing steps give it: ambient, diffuse, specular, shininess.
#pragma once

struct Material {
    float ambient[4];  // RGBA
    float diffuse[4];  // RGBA
    float specular[4]; // RGBA
    float shininess;   // specular exponent, 0..128
};

// Sets the four on GL_FRONT with glMaterialfv and glMaterialf.
void setMaterial(const Material& m);

// Sets ambient, diffuse and specular only; the shininess in force stays.
void setMaterialColours(const Material& m);
