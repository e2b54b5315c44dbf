function make_velmora(outputFolder)
% MAKE_VELMORA  Builds the MEX function Velmora with the mex command of
% MATLAB or GNU Octave, for users without CMake.
%
%   make_velmora          builds Velmora.<mexext> in the current folder
%   make_velmora(folder)  builds it in the given folder
%
% The build compiles the gateway and the core together, with
% -ffp-contract=off and nothing that reassociates floating point, so the
% results match the CMake build's to the bit. In MATLAB it uses the
% compatible 32-bit array dimensions (-compatibleArrayDims) and MATLAB's own
% export list; on 32-bit Linux (mexext 'mexglx') the file gets that
% platform's per-class alpha rule, and it links MATLAB's libut for the
% Ctrl-C test. In Octave only mexFunction is exported, under the version
% node MEX.

  if nargin < 1
    outputFolder = pwd();
  end
  gatewayFolder = fileparts(mfilename('fullpath'));
  sourceFolder = fileparts(gatewayFolder);

  % The same lists of sources as the CMake build's.
  sources = [listedSources(fullfile(gatewayFolder, 'gateway_sources.txt'), sourceFolder), ...
             listedSources(fullfile(sourceFolder, 'core_sources.txt'), sourceFolder)];

  options = {['-I' sourceFolder]};
  if strcmp(mexext(), 'mexglx')
    options{end + 1} = '-DVELMORA_PER_CLASS_ALPHA';
  end
  % -pthread: the burn-in's alpha step runs on several threads.
  exactFlags = '-O2 -std=c++17 -ffp-contract=off -fno-fast-math -pthread';

  if exist('OCTAVE_VERSION', 'builtin')
    % Octave's mex passes everything to mkoctfile, which takes its compiler
    % flags from the environment.
    savedFlags = getenv('CXXFLAGS');
    setenv('CXXFLAGS', exactFlags);
    restoreFlags = onCleanup(@() setenv('CXXFLAGS', savedFlags));
    exportMap = fullfile(gatewayFolder, 'velmora_exports.map');
    mex('-o', fullfile(outputFolder, 'Velmora.mex'), options{:}, sources{:}, ...
        ['-Wl,--version-script=' exportMap]);
  elseif ispc()
    % libut: utIsInterruptPending, MATLAB's test for Ctrl-C (mex_host.cc).
    utLibrary = fullfile(matlabroot, 'extern', 'lib', computer('arch'), 'microsoft', 'libut.lib');
    mex('-compatibleArrayDims', 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise', ...
        options{:}, '-outdir', outputFolder, '-output', 'Velmora', sources{:}, utLibrary);
  else
    mex('-compatibleArrayDims', ['CXXFLAGS=$CXXFLAGS ' exactFlags], ...
        options{:}, '-outdir', outputFolder, '-output', 'Velmora', sources{:}, '-lut');
  end
end

function sources = listedSources(listFile, sourceFolder)
% The sources a list names, one per line relative to src ('#' starts a
% comment line), as full paths.
  lines = strtrim(regexp(fileread(listFile), '\r?\n', 'split'));
  lines = lines(~cellfun(@isempty, lines) & ~strncmp(lines, '#', 1));
  sources = cellfun(@(line) fullfile(sourceFolder, line), lines, 'UniformOutput', false);
end
